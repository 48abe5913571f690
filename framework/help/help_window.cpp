#include "help_window.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui_fmHelp.h"

namespace {
const char* const kTagProperty = "Tag";
} // namespace

namespace qorhelp {

int pointsFromPixels(long long pixels, int dotsPerInch) {
    if (dotsPerInch <= 0) dotsPerInch = 96;
    // The rich text control of the original platform accepted 1 to 1638 points.
    const long long points = std::llround(static_cast<double>(pixels) * 72.0 / dotsPerInch);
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
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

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

namespace {
// Centres the window on its screen and runs its modal loop; the result is not needed.
void runModalLoop(TfmHelp& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    window.exec();
}

HelpModalRunner& modalRunner() {
    static HelpModalRunner runner = runModalLoop;
    return runner;
}
} // namespace

void setHelpModalRunner(HelpModalRunner runner) {
    modalRunner() = runner ? std::move(runner) : HelpModalRunner(runModalLoop);
}

void runHelpModal(TfmHelp& window) {
    modalRunner()(window);
}
