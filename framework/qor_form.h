// The base of every task window, and the framework's message box.
#pragma once

#include <QEvent>
#include <QFont>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stores/name_value_tree.h"

class QShowEvent;

class TQORForm : public QMainWindow {
    Q_OBJECT
public:
    // The application-defined window message 0x8000 + 42.
    static constexpr QEvent::Type WM_APP42 = static_cast<QEvent::Type>(0x802A);

    explicit TQORForm(QWidget* parent = nullptr);

    // The solution-checking interface: scores Solution into Result (Error empty when the
    // solution is acceptable) and compares two results (positive when A is better).
    virtual void EvaluateSolution(const TNameValueTree* Solution, TNameValueTree* Result,
                                  std::string& Error) = 0;
    virtual int32_t CompareResults(const TNameValueTree* A, const TNameValueTree* B) = 0;

    // The window's show handler: runs each time the window is shown, before it appears. Which
    // showing is the first is the window's own business.
    virtual void FormShow() {}
    // The window's destroy handler; runs once, from destroyOnce.
    virtual void FormDestroy() {}
    // The part of the destroy handler that writes stores and touches no window: all of it that
    // runs when the program ends with its windows left standing (abandon).
    virtual void FormDestroyStores() {}
    // The program ends from inside its event loop (exit() there, as when the display went away)
    // and no window may be destroyed any more: the store work that handlers still owe runs, the
    // innermost first, then the destroy handler's, unless the destroy handler ran already; the
    // destroy handler never runs after it.
    void abandon();

    // Store work that a handler does once a loop it enters returns (a box, a dialog, the
    // solver's message pump). An exit() from inside that loop never comes back to the handler,
    // so while the loop runs the work is owed, and abandon does it. Make one on the stack right
    // before the call that runs the loop; it goes when the call returns.
    class TOwedStoreWork {
    public:
        TOwedStoreWork(TQORForm& Form, std::function<void()> Work);
        ~TOwedStoreWork();
        TOwedStoreWork(const TOwedStoreWork&) = delete;
        TOwedStoreWork& operator=(const TOwedStoreWork&) = delete;

    private:
        TQORForm& form_;
        std::size_t depth_; // the owed work below this one
    };
    // The first showing centres the window before it appears.
    void setVisible(bool Visible) override;

    // What the task windows share in their looks. The client area (the central widget, below
    // the menu) gets a fixed size, and the window sizes itself to it.
    void setFixedClientSize(int Width, int Height);
    // A single border that cannot be resized, with the system menu, the minimise button and
    // the close box, but no maximise button.
    void setTaskWindowFlags();
    // The window's font, and its menus', becomes Tahoma of that many pixels (or the closest
    // installed face). Call it once the menus are made.
    void setTahomaFont(int PixelHeight);
    // Base with the Tahoma face at a pixel height (11 and 13 serve the windows).
    static QFont tahomaFont(int PixelHeight, const QFont& Base = QFont());
    // Moves a top-level window, frame included where the platform knows it already, to the
    // centre of its screen's available geometry. Call it before the window is first shown (a
    // task window does so itself): without a window manager nothing else places it.
    static void centreOnScreen(QWidget& Window);
    // Where a window of Size (its frame included) goes in a screen's available Area: centred
    // along each axis where it fits, at the area's left or top edge where it is larger, so that
    // its title bar and menu stay on the screen.
    static QPoint centredPosition(const QRect& Area, const QSize& Size);

protected:
    bool event(QEvent* e) override;
    // Consumes the message and does nothing.
    void WMApp42(QEvent* Message);
    // Runs FormShow.
    void showEvent(QShowEvent* Event) override;
    // Runs FormDestroy unless it has run already. Each task window calls it first thing in its
    // destructor, while it is still whole.
    void destroyOnce();

private:
    bool centred_ = false;
    bool destroyed_ = false;
    std::vector<std::function<void()>> owedStoreWork_; // the innermost last
};

// Message kinds of MessageDialog.
inline constexpr uint8_t mkWarning = 0;
inline constexpr uint8_t mkError = 1;
inline constexpr uint8_t mkInformation = 2;
inline constexpr uint8_t mkConfirmation = 3;
inline constexpr uint8_t mkApplicationError = 4;

// A system-modal message box with a fixed caption by kind; true only when answered Yes.
bool MessageDialog(const std::string& Text, uint8_t Kind);
