/*
 * Drives the client window through Qt's test helpers. Controls are looked up by object name; list
 * entries are clicked at their on-screen centre so the widget gets a real mouse event; the TRY
 * macros wait for a control to become ready before acting on it.
 */
#include "windowdriver.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

QString WindowDriver::pageTitle() const
{
    const auto *tabs = find<QTabWidget>(u"选择夹1"_s);
    return tabs->tabText(tabs->currentIndex());
}

void WindowDriver::navigate(const QString &caption) const
{
    auto *list = find<QListWidget>(u"超级列表框1"_s);
    const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
    // Exactly one entry must carry the caption; on failure QCOMPARE returns from this function, so
    // no click follows.
    QCOMPARE(items.size(), 1);
    // Scrolled into view first, otherwise the item's rect may lie outside the viewport and the
    // click would land elsewhere.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

void WindowDriver::click(const QString &button) const
{
    auto *pushButton = find<QPushButton>(button);
    QTRY_VERIFY(pushButton->isEnabled());
    pushButton->click();
}

void WindowDriver::pickInList(const QString &list, const QString &text) const
{
    auto *listWidget = find<QListWidget>(list);
    QTRY_COMPARE(listWidget->findItems(text, Qt::MatchExactly).size(), 1);
    QListWidgetItem *item = listWidget->findItems(text, Qt::MatchExactly).first();
    listWidget->scrollToItem(item);
    QTest::mouseClick(listWidget->viewport(), Qt::LeftButton, {}, listWidget->visualItemRect(item).center());
}

void WindowDriver::chooseInCombo(const QString &combo, const QString &text) const
{
    auto *box = find<QComboBox>(combo);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is emitted here to run the slots that
    // answer a user's choice.
    Q_EMIT box->activated(index);
}
