/*
 * Turns each signal of one effect model into a text row appended to rows, so a test can check a
 * whole signal sequence with one list comparison. The constructor connects the five model signals
 * to private slots. take hands back the rows gathered so far and leaves the list empty for the
 * next step.
 */
#include "effectsignalrecorder.h"
#include "zoeffectmodel.h"

EffectSignalRecorder::EffectSignalRecorder(ZoEffectModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
    connect(model, &ZoEffectModel::effectDataChanged, this, &EffectSignalRecorder::onDataChanged);
    connect(model, &ZoEffectModel::currentItemChanged, this, &EffectSignalRecorder::onCurrentItem);
    connect(model, &ZoEffectModel::currentSubItemChanged, this, &EffectSignalRecorder::onCurrentSubItem);
    connect(model, &ZoEffectModel::applyItemDataTo, this, &EffectSignalRecorder::onApplyItemData);
    connect(model, &ZoEffectModel::applyEffectToItemData, this, &EffectSignalRecorder::onApplyEffect);
}

QStringList EffectSignalRecorder::take()
{
    QStringList taken;
    // Swapping leaves rows empty in one step, so rows recorded after this call start a fresh list.
    taken.swap(rows);
    return taken;
}

void EffectSignalRecorder::onDataChanged(const QString &type, const QString &key, const QVariant &val, int pos)
{
    // An invalid QVariant would print as an empty string, so it is written as "-". Row strings
    // like "item_add|-|0" rely on this.
    const QString value = val.isValid() ? val.toString() : QStringLiteral("-");
    rows << QStringLiteral("data|%1|%2|%3|%4").arg(type, key, value).arg(pos);
}

void EffectSignalRecorder::onCurrentItem(const QString &type)
{
    rows << QStringLiteral("current|%1").arg(type);
}

void EffectSignalRecorder::onCurrentSubItem(const QString &type, int index)
{
    rows << QStringLiteral("sub|%1|%2").arg(type).arg(index);
}

// The item pointer is not written into the row, so rows depend only on type, position and target.
void EffectSignalRecorder::onApplyItemData(ZoEffectItemData *, const QString &type, int pos, int applyto)
{
    rows << QStringLiteral("applyItem|%1|%2|%3").arg(type).arg(pos).arg(applyto);
}

void EffectSignalRecorder::onApplyEffect(ZoEffectModel *model, int applyto)
{
    // Comparing against the model given to the constructor lets the row say self or other instead
    // of printing an address.
    rows << QStringLiteral("apply|%1|%2").arg(model == m_model ? QStringLiteral("self") : QStringLiteral("other"))
                .arg(applyto);
}
