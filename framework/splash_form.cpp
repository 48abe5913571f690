/*
 * Builds the borderless splash window: the picture from the framework's resources, or a plain
 * filled one, sits in a label covering the window, which is centred before it is first shown.
 */
#include "splash_form.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QWindow>

#include "qor_form.h"

static void initFrameworkResources() {
    Q_INIT_RESOURCE(framework);
}

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // Registers the framework resource so the ":/framework/splash.png" path resolves.
    initFrameworkResources();
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("SplashForm"));
    setFixedSize(kWidth, kHeight);

    picture_ =
        QImage(QStringLiteral(":/framework/splash.png")).convertToFormat(QImage::Format_ARGB32);
    // A picture that fails to load is replaced by a solid image of the same size.
    if (picture_.isNull()) {
        picture_ = QImage(kWidth, kHeight, QImage::Format_ARGB32);
        picture_.fill(QColor(0x1d, 0x2b, 0x44));
    }

    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    SplashImage->setGeometry(0, 0, kWidth, kHeight);
    SplashImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SplashImage->setPixmap(QPixmap::fromImage(picture_));

    TQORForm::centreOnScreen(*this);
}

void TSplashForm::showAndPaint() {
    show();
    // The window system must have mapped the window before a paint reaches the screen; wait
    // briefly for that, handling nothing the user does meanwhile.
    QElapsedTimer timer;
    timer.start();
    // Waits at most 300 ms, handling events for up to 20 ms a round; repaint then paints at once.
    while (windowHandle() && !windowHandle()->isExposed() && timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}
