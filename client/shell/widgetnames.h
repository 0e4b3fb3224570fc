#pragma once

#include <QString>
#include <QWidget>

// A control carries its name as objectName, so tests and other pages find it.
template <typename Widget> Widget *named(QWidget *parent, const QString &name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// The same with a caption (a group box's title).
template <typename Widget> Widget *named(QWidget *parent, const QString &name, const QString &text)
{
    Widget *widget = named<Widget>(parent, name);
    if constexpr (requires { widget->setTitle(text); })
        widget->setTitle(text);
    else
        widget->setText(text);
    return widget;
}
