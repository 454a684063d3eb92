// The program's look on GTK: the built-in Adwaita theme made compact enough
// for the Windows layout (controls of 20 pixels), and window frames of the
// Windows sizes drawn by GTK itself, so that they look and measure the same
// with any window manager or none.
#pragma once

namespace lnx {

// A form's frame: its border on every side and its title bar below the top
// border, so the client area starts at (3, 22) from the outer corner.
constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 19;

// Before GTK starts: the theme the layout is measured for, whatever the
// user's settings name, so that GTK loads it once, as its first.
void presetTheme();

// Style classes: "txrx-frame" for windows framed as above, "txrx" for the
// program's own forms with compact controls.
void installStyle();

}  // namespace lnx
