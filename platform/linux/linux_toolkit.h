// The window toolkit on GTK 3: forms as client-decorated windows whose frame
// and title bar have the Windows program's sizes, standard controls placed
// at their exact rectangles, paint boxes drawn with Cairo, GLib timers and
// the GTK main loop. No window exists until the first one is asked for.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/toolkit.h"

namespace lnx {

// Connects to the display and sets the program's look up. False (with a
// message on stderr) when there is no display to show windows on.
bool startGtk(int* argc, char*** argv);

// The information box: a modal message with an OK button, no icon and no
// owner. Texts are Windows-1251.
void showMessage(const std::string& text, const std::string& caption);

class Toolkit : public el::Toolkit {
 public:
  explicit Toolkit(el::Resources& resources);
  ~Toolkit() override;

  el::Size screenSize() const override;
  std::unique_ptr<el::NativeForm> createForm(const el::FormOptions& o, el::NativeWindow* owner,
                                             std::function<void()> onClose) override;
  std::unique_ptr<el::NativeWindow> createButton(el::NativeWindow& parent,
                                                 const el::ControlOptions& o,
                                                 const std::string& caption,
                                                 std::function<void()> onClick) override;
  std::unique_ptr<el::NativeWindow> createLabel(el::NativeWindow& parent,
                                                const el::LabelOptions& o,
                                                const std::string& text) override;
  std::unique_ptr<el::NativeCheckBox> createCheckBox(el::NativeWindow& parent,
                                                     const el::ControlOptions& o,
                                                     const std::string& caption) override;
  std::unique_ptr<el::NativeComboBox> createComboBox(el::NativeWindow& parent,
                                                     const el::ControlOptions& o,
                                                     std::function<void(int)> onSelect) override;
  std::unique_ptr<el::NativeWindow> createPaintBox(el::NativeWindow& parent,
                                                   const el::PaintBoxOptions& o,
                                                   std::function<void(el::Canvas&)> onPaint) override;
  std::unique_ptr<el::Bitmap> loadBitmap(const std::string& name) override;
  std::unique_ptr<el::Surface> createSurface(int w, int h, double scale) override;
  int startTimer(unsigned intervalMs, std::function<void()> onTick) override;
  void stopTimer(int id) override;
  int whenIdle(std::function<void()> fn) override;
  void runMessageLoop() override;
  void postQuit() override;
  // Runs onReady from the loop whenever fd has input; a negative fd is
  // never ready.
  void watchInput(int fd, std::function<void()> onReady);

 private:
  // The icon's images, smallest first; null when the resource is missing.
  GList* icon(const std::string& name);

  el::Resources& resources_;
  struct Icon {
    std::string name;
    GList* images;  // of GdkPixbuf, smallest first; null: the resource is missing
  };
  std::vector<Icon> icons_;
  bool quit_ = false;
};

}  // namespace lnx
