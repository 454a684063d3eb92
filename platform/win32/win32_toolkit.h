// The window toolkit on plain Win32: forms, standard controls, paint boxes,
// window-message timers and the message loop. No window exists until the
// first one is asked for, so the information-box path creates none.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "platform/toolkit.h"
#include "platform/win32/win32_ports.h"
#include "platform/win32/win32_surface.h"
#include "platform/win32/win32_window.h"

namespace win32 {

class Toolkit : public el::Toolkit {
 public:
  explicit Toolkit(HINSTANCE instance);
  ~Toolkit() override;

  el::Size screenSize() const override;
  // The main form (no owner) is owned by the application window, which
  // carries the program's one taskbar entry; it is made and shown with it.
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
  std::unique_ptr<el::Surface> createSurface(int w, int h, double scale) override {
    return el::createWin32Surface(w, h, scale);
  }
  int startTimer(unsigned intervalMs, std::function<void()> onTick) override;
  void stopTimer(int id) override;
  int whenIdle(std::function<void()> fn) override;
  void runMessageLoop() override;
  void postQuit() override;

  void tick(UINT_PTR id);
  // The system's device notices, as the application window receives them.
  DeviceNotices& devices() { return devices_; }

 private:
  std::unique_ptr<WindowState> newState(el::Color color);
  HWND createChild(el::NativeWindow& parent, const wchar_t* windowClass, const std::string& text,
                   DWORD style, DWORD exStyle, const el::ControlOptions& o, int height,
                   WindowState& state);
  HICON icon(const std::string& name, bool big, HWND owner, int dpi);
  // The invisible top-level window that owns the taskbar entry and receives
  // the system's device notices.
  void createAppWindow(const std::string& caption, const std::string& iconName);

  HINSTANCE instance_;
  Fonts fonts_;
  DeviceNotices devices_;
  struct Icon {
    std::string name;
    bool big;
    int dpi;
    HICON handle;  // null: the module has no such icon
  };
  std::vector<Icon> icons_;  // each name, size and resolution loaded once, shared by the forms
  HWND appWindow_ = nullptr;
  std::unique_ptr<el::NativeWindow> app_;
  HWND timerWindow_ = nullptr;
  struct TimerEntry {
    UINT_PTR id;
    std::function<void()> onTick;
    bool once = false;  // whenIdle's: stopped at its first tick
  };
  std::vector<TimerEntry> timers_;  // a handful: a vector is smaller than a map
  UINT_PTR nextTimer_ = 1;
  int nextControlId_ = 100;  // clear of IDOK and IDCANCEL, which dialog keys send
};

}  // namespace win32
