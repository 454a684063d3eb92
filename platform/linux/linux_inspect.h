// A diagnostic switch for the end-to-end tests, which cannot ask another
// process's GTK what its controls say: with it on, each SIGUSR1 makes the
// program print one line of JSON on its standard output describing every
// window it has (forms, the information box, a dropped-down list, a shown
// tooltip) and their controls: kind, text, screen rectangle, state. Nothing
// is written anywhere else, and without the switch nothing listens.
#pragma once

namespace lnx {

void enableInspection();

}  // namespace lnx
