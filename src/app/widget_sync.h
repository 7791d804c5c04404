#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The views' sync touches a widget only when the state differs, so an unchanged
// state costs no repaint.
inline void showText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

inline void showIf(QWidget* widget, bool visible)
{
    if (widget->isHidden() == visible)
        widget->setVisible(visible);
}
