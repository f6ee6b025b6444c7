#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class ZoEffectModel;
struct EffectDescription;

// Blocks the signals of the objects for its lifetime; null entries are skipped.
class SignalBlocker
{
public:
    explicit SignalBlocker(const QList<QObject *> &objects);
    ~SignalBlocker();

private:
    Q_DISABLE_COPY(SignalBlocker)
    QList<QObject *> m_objects;
};

// Base of the panels that edit one effect type of a task's effect model.
// The model belongs to the dialog; the frame size is the pixel size of the
// task's first slide picture.
class ZoEffectSettingBase : public QWidget
{
    Q_OBJECT
public:
    ZoEffectSettingBase(const char *type, QWidget *parent, const char *name);

    void setModel(ZoEffectModel *model);
    ZoEffectModel *model() const;
    QString type() const;
    const EffectDescription *description() const;

    void setImageInfo(const QVariantMap &info);
    QVariant imageInfoValue(const QString &key) const;
    QSize imageSize() const;

public slots:
    virtual void slotSetEnable(bool bEnable);

protected slots:
    virtual void slotDataChanged(const QString &datatype, const QString &key, const QVariant &val, int pos);
    virtual void slotdataReady();
    virtual void on_restoreBtn_clicked();
    virtual void on_selectItem(const QString &type);

signals:
    void dataReady(const QString &type);

private:
    QString m_type;
    ZoEffectModel *m_model = nullptr;
    QVariantMap m_imageInfo;
};
