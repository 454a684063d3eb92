// A diagnostic switch for the end-to-end tests, which cannot ask another
// process's GTK what its controls say: with it on, each SIGUSR1 makes the
// program print one line of JSON on its standard output describing every
// window it has (forms, the information box, a dropped-down list, a shown
// tooltip) and their controls: kind, text, screen rectangle, state, and the
// room each text has against what it needs in its own font (each control
// with a text, and the port box's field, also measure the texts
// TXRX_INSPECT_TEXTS lists, one a line). Nothing is
// written anywhere else, and without the switch nothing listens.
#pragma once

namespace lnx {

void enableInspection();

}  // namespace lnx
