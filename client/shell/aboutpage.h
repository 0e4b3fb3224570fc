#pragma once

#include <QWidget>

class ClientContext;
class QLabel;
class QPushButton;

// The page "关于": the fixed text, the server's certificate fingerprint and whether this desk
// pinned it, and after a refused certificate the way to trust the new one.
class AboutPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutPage)

public:
    explicit AboutPage(ClientContext &context, QWidget *parent = nullptr);

    QLabel *const 标签4;
    QLabel *const 标签_服务器证书;
    QPushButton *const 按钮_信任新证书;

Q_SIGNALS:
    void certificateTrusted(); // the new fingerprint is pinned: connect again

private:
    void showPinStatus();

    ClientContext &m_context;
};
