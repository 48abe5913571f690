// The base of every task window, and the framework's message box.
#pragma once

#include <QEvent>
#include <QMainWindow>
#include <cstdint>
#include <string>

#include "name_value_tree.h"

class TQORForm : public QMainWindow {
    Q_OBJECT
public:
    // The application-defined window message 0x8000 + 42.
    static constexpr QEvent::Type WM_APP42 = static_cast<QEvent::Type>(0x802A);

    explicit TQORForm(QWidget* parent = nullptr);

    // The solution-checking interface: scores Solution into Result (Error empty when the
    // solution is acceptable) and compares two results (positive when A is better).
    virtual void EvaluateSolution(TNameValueTree* Solution, TNameValueTree* Result,
                                  std::string& Error) = 0;
    virtual int32_t CompareResults(TNameValueTree* A, TNameValueTree* B) = 0;

protected:
    bool event(QEvent* e) override;
    // Consumes the message and does nothing.
    void WMApp42(QEvent* Message);
};

// Message kinds of MessageDialog.
inline constexpr uint8_t mkWarning = 0;
inline constexpr uint8_t mkError = 1;
inline constexpr uint8_t mkInformation = 2;
inline constexpr uint8_t mkConfirmation = 3;
inline constexpr uint8_t mkApplicationError = 4;

// A system-modal message box with a fixed caption by kind; true only when answered Yes.
bool MessageDialog(const std::string& Text, uint8_t Kind);
