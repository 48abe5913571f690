// The splash window: the edition's title picture, borderless and centred, shown while a task
// starts and destroyed by HideSplash.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 532;
    static constexpr int kHeight = 366;

    explicit TSplashForm(QWidget* parent = nullptr);

    // Shows the window (not modal) and paints it at once.
    void showAndPaint();

    // The picture shown (532 by 366).
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
    QLabel* SplashImage = nullptr; // owned by the window
};
