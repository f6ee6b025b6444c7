#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

class ZoEffectModel;
class ZoEffectItemData;

// Records every signal of one effect model in order, one text row each:
// "data|type|key|value|pos", "current|type", "sub|type|index",
// "apply|self|applyto" ("self" when the model passed is the recorded one).
// An invalid value is written as "-".
class EffectSignalRecorder : public QObject
{
    Q_OBJECT
public:
    explicit EffectSignalRecorder(ZoEffectModel *model, QObject *parent = nullptr);

    QStringList rows;
    QStringList take();

private slots:
    void onDataChanged(const QString &type, const QString &key, const QVariant &val, int pos);
    void onCurrentItem(const QString &type);
    void onCurrentSubItem(const QString &type, int index);
    void onApplyItemData(ZoEffectItemData *item, const QString &type, int pos, int applyto);
    void onApplyEffect(ZoEffectModel *model, int applyto);

private:
    ZoEffectModel *m_model;
};
