/*
 * Builds the help dialog from its generated form and exposes the close button, text control and
 * check box as public members. It keeps the current topic as an integer property on the check box,
 * which the toggle handler reads to choose the settings key it writes.
 */
#include "help_window.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <utility>

#include "qor_form.h"
#include "ui_fmHelp.h"

namespace {
const char* const kTagProperty = "Tag";
} // namespace

namespace qorhelp {

int pointsFromPixels(long long pixels, int dotsPerInch) {
    if (dotsPerInch <= 0) dotsPerInch = 96;
    // The rich text control of the original platform accepted 1 to 1638 points.
    const long long points = std::llround(static_cast<double>(pixels) * 72.0 / dotsPerInch);
    // For example, 20 pixels at 96 dots per inch give 15 points, while 0 pixels rounds to 0 and is
    // raised to 1.
    return static_cast<int>(std::clamp(points, 1LL, 1638LL));
}

} // namespace qorhelp

TfmHelp::TfmHelp(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::fmHelp>()) {
    ui_->setupUi(this);
    btClose = ui_->btClose;
    reText = ui_->reText;
    cbShowOnStart = ui_->cbShowOnStart;

    // A dialog frame with the close box alone, of a fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(627, 443);
    setFont(TQORForm::tahomaFont(11));

    setTopic(TopicUserManual);
    connect(cbShowOnStart, &QCheckBox::toggled, this,
            [this] { cbShowOnStartClick(cbShowOnStart); });
}

TfmHelp::~TfmHelp() = default;

int TfmHelp::topic() const {
    return cbShowOnStart->property(kTagProperty).toInt();
}

void TfmHelp::setTopic(int topic) {
    cbShowOnStart->setProperty(kTagProperty, topic);
}
