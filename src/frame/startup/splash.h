#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPainter;
class QTimer;

// Draws the program's picture (used behind the splash and the login dialog); withYard adds the row
// of vehicle outlines along the bottom.
void PaintBrandBackground(QPainter &painter, const QRect &rect, bool withYard = true);

// The borderless start-up picture with the connection and version; doubles as the About box.
class TfrmSplashBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplashBase(QWidget *parent = nullptr);

    QLabel *lblConnection;
    QLabel *fclProgram;
    QLabel *lblVersion;
    QTimer *tmrClose;

    // 1 once the splash is meant to go away (closed by its timer, a click or Esc), or when it
    // was opened as the About box.
    int Tag = 0;

    // Creates a splash of the given kind as the About box, shows it modally and frees it.
    static void ShowAbout(const std::function<TfrmSplashBase *()> &formClass);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void FormShow();

private:
    void CloseSplash();
};

// The splash used by the program: marks test connections and shows the server's address.
class TfrmSplash : public TfrmSplashBase
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Once connected, the connection label's hint names the address the socket reached.
    void SetRemoteAddress(const QString &address);

protected:
    void FormShow() override;
};
