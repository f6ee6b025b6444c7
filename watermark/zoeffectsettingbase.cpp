/*
 * SignalBlocker blocks signals on every non-null object it is given for its own lifetime, and its
 * destructor unblocks them. ZoEffectSettingBase is a widget holding an effect type string, a model
 * pointer and an image-info map. setModel stores the model and emits dataReady, which the
 * constructor connects to slotdataReady. imageSize reads the "w" and "h" entries of the info map.
 */
#include "zoeffectsettingbase.h"

#include "zoeffectmodel.h"

#include <QPushButton>

SignalBlocker::SignalBlocker(const QList<QObject *> &objects)
    : m_objects(objects)
{
    for (QObject *object : qAsConst(m_objects)) {
        if (object)
            object->blockSignals(true);
    }
}

SignalBlocker::~SignalBlocker()
{
    // Signals are set to unblocked rather than restored, so objects blocked before the blocker end
    // up unblocked too. The same happens when an inner blocker ends inside an outer one.
    for (QObject *object : qAsConst(m_objects)) {
        if (object)
            object->blockSignals(false);
    }
}

ZoEffectSettingBase::ZoEffectSettingBase(const char *type, QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name && *name)
        setObjectName(QString::fromUtf8(name));
    // A null type leaves m_type empty, so description() returns nullptr.
    if (type)
        m_type = QString::fromUtf8(type);
    connect(this, &ZoEffectSettingBase::dataReady, this, &ZoEffectSettingBase::slotdataReady);
}

void ZoEffectSettingBase::setModel(ZoEffectModel *model)
{
    m_model = model;
    // Emitted after m_model is set, so slotdataReady already sees the new model.
    emit dataReady(m_type);
}

ZoEffectModel *ZoEffectSettingBase::model() const
{
    return m_model;
}

QString ZoEffectSettingBase::type() const
{
    return m_type;
}

const EffectDescription *ZoEffectSettingBase::description() const
{
    if (m_type.isEmpty())
        return nullptr;
    return ZoEffectModel::findDescription(m_type, ZoEffectModel::descriptions());
}

void ZoEffectSettingBase::setImageInfo(const QVariantMap &info)
{
    m_imageInfo = info;
}

QVariant ZoEffectSettingBase::imageInfoValue(const QString &key) const
{
    return m_imageInfo.value(key);
}

QSize ZoEffectSettingBase::imageSize() const
{
    // Missing keys read as 0, so without info the size is 0 x 0.
    return QSize(m_imageInfo.value(QStringLiteral("w")).toInt(), m_imageInfo.value(QStringLiteral("h")).toInt());
}

void ZoEffectSettingBase::slotSetEnable(bool bEnable)
{
    setEnabled(bEnable);
}

void ZoEffectSettingBase::slotDataChanged(const QString &, const QString &, const QVariant &, int)
{
}

void ZoEffectSettingBase::slotdataReady()
{
}

void ZoEffectSettingBase::on_restoreBtn_clicked()
{
    // sender() is only set when this runs from a signal; a direct call disables nothing.
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        button->setEnabled(false);
}

void ZoEffectSettingBase::on_selectItem(const QString &type)
{
    // Only a selection of this panel's own type reaches the model.
    if (m_model && type == m_type)
        m_model->setCurrentItem(type);
}
