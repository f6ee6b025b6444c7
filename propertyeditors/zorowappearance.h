#pragma once

#include <QFont>
#include <QWidget>

#include "zoproperty.h"

// How the button and group-box browsers show a property's name: underlined
// while modified, with the property's help texts and enabled state.
template <class SetText>
void zoShowName(QWidget *widget, const ZoProperty *property, SetText setText)
{
    QFont font = widget->font();
    font.setUnderline(property->isModified());
    widget->setFont(font);
    setText(property->displayName());
    widget->setToolTip(property->toolTip());
    widget->setStatusTip(property->statusTip());
    widget->setWhatsThis(property->whatsThis());
    widget->setEnabled(property->isEnabled());
}

// How they show a value widget: never underlined, its value as tool tip.
inline void zoShowValue(QWidget *widget, const ZoProperty *property)
{
    QFont font = widget->font();
    font.setUnderline(false);
    widget->setFont(font);
    widget->setEnabled(property->isEnabled());
    widget->setToolTip(property->valueText());
}
