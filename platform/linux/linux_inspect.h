// A diagnostic switch for the end-to-end tests, which cannot ask another
// process's GTK what its controls say: with it on, each SIGUSR1 makes the
// program print one line of JSON on its standard output describing every
// window it has (forms, the information box, a dropped-down list, a shown
// tooltip) and their controls: kind, text, screen rectangle (and where its
// text shows), state, and the room each text has against what it needs in
// its own font (the port box also measures the texts TXRX_INSPECT_TEXTS
// lists, one a line). Rectangles are in GTK's pixels; each window says how
// many screen pixels one takes (GDK_SCALE). Nothing is
// written anywhere else, and without the switch nothing listens.
#pragma once

namespace lnx {

void enableInspection();

}  // namespace lnx
