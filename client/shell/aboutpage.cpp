/*
 * Shows the fixed help text above the session's certificate pin status. The status label is
 * refreshed once at construction and again on every pinStatusChanged. The trust button is visible
 * only while the state is Mismatch. Pressing it asks the context to trust the presented
 * certificate, and certificateTrusted is emitted only when that returns true.
 */
#include "aboutpage.h"

#include "clientcontext.h"
#include "widgetnames.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString AboutText = u"小学教职工获奖情况及奖励金额简单统计。\n\n"
                          "可按“年度”、“教职工姓名”进行查找;\n\n"
                          "各板块负责人能对信息进行查询、添加、修改及删除等操作;\n\n"
                          "可以对查询结果进行“姓名”、“年度”、“奖励等级”及“不排序”等方式进行升序排列;\n\n"
                          "计算单个教职工时，不论选择什么年度，都只计算本年度中本学期的奖励金额，计算所得可复制后粘贴到"
                          "Excel中，并且自动会成8列，第7列为奖励金额，可利用Excel进行求和。"_s;

} // namespace

AboutPage::AboutPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 标签4(named<QLabel>(this, u"标签4"_s, AboutText)),
      标签_服务器证书(named<QLabel>(this, u"标签_服务器证书"_s)),
      按钮_信任新证书(named<QPushButton>(this, u"按钮_信任新证书"_s, u"信任新证书"_s)), m_context(context)
{
    标签4->setWordWrap(true);
    标签4->setMargin(12);
    标签4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    标签_服务器证书->setWordWrap(true);
    标签_服务器证书->setMargin(12);
    // Plain text keeps describe's output from being read as rich text.
    标签_服务器证书->setTextFormat(Qt::PlainText);
    // Selectable so the text can be copied out.
    标签_服务器证书->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(标签4);
    layout->addWidget(标签_服务器证书);
    layout->addWidget(按钮_信任新证书, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(&m_context.session(), &ClientSession::pinStatusChanged, this, &AboutPage::showPinStatus);
    connect(按钮_信任新证书, &QPushButton::clicked, this, [this] {
        if (m_context.trustPresentedCertificate(this))
            Q_EMIT certificateTrusted();
    });
    // Without this first call, the label stays empty until the session's status next changes.
    showPinStatus();
}

void AboutPage::showPinStatus()
{
    const serverpin::PinStatus &status = m_context.session().pinStatus();
    标签_服务器证书->setText(serverpin::describe(status));
    按钮_信任新证书->setVisible(status.state == serverpin::PinStatus::State::Mismatch);
}
