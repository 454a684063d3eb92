// What a screen reader is told of the controls, through the accessibility
// tree GTK exports (ATK, read over AT-SPI): GTK names and describes its own
// widgets; the program adds what only it knows. Texts are UTF-8.
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "platform/toolkit.h"

namespace lnx {

// The accessible type of a paint box that shows a level: a level bar whose
// value (AtkValue) is the one setLevel gave last.
GType levelAccessibleType();

// What a paint box is (a group of controls, a picture, a level from 0 to
// `maximum`) and its name; a box without one takes its tooltip's text.
void presentPaintBox(GtkWidget* box, const el::PaintBoxOptions& o);
void setLevel(GtkWidget* box, int value, const std::string& words);

// A control's tooltip is its description (a paint box's name, if it has none).
void describe(GtkWidget* w, const std::string& tooltip);

// Controls without a caption of their own are named by their labels, as
// in a Windows dialog: a field by the one just left of it (the port box is
// "Порт"), a picture by its caption under it. For every such control in the
// container, each time one is placed there.
void nameByLabels(GtkWidget* container);

// What the dropped-down list shows beside an item is the item's description.
void describeItem(GtkWidget* combo, int index, const std::string& note);

}  // namespace lnx
