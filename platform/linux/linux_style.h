// The program's look on GTK: the built-in Adwaita theme made compact enough
// for the Windows layout (controls of 20 pixels), and window frames of the
// Windows sizes drawn by GTK itself, so that they look and measure the same
// with any window manager or none. The look is the program's own: a theme
// the desktop or the environment names (a dark one) changes nothing.
#pragma once

namespace lnx {

// A form's frame: its border on every side and its title bar below the top
// border, so the client area starts at (3, 22) from the outer corner; in
// logical pixels, as the rest of the layout.
constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 19;

// Before GTK starts: the theme the layout is measured for, whatever the
// user's settings or environment name, so that GTK loads it once, as its first.
void presetTheme();

// How many of GTK's pixels a logical pixel takes: the desktop's text scaling
// (its font resolution over 96 DPI: GNOME's text-scaling factor,
// GDK_DPI_SCALE). GTK's own whole-number scale (GDK_SCALE, a HiDPI monitor)
// comes on top of it, by GTK. Together they make the display's factor,
// brought into 1..4 (platform/scale.h). Set by installStyle.
double layoutScale();
// The display's factor for a widget: layoutScale() times GTK's scale there.
double deviceScale(int gtkScale);
// A length in GTK's pixels.
int px(int logical);

// Works out the scale, then installs the style. Style classes: "txrx-frame"
// for windows framed as above, "txrx" for the program's own forms with
// compact controls.
void installStyle();

}  // namespace lnx
