/*
 * Implements the slider factories. The factory connects to int managers through a shared table of
 * connections and builds one slider per property request. The slider's step, range and value are
 * pushed from the manager into the editors, and the editors' valueChanged is written back. Editor
 * tracking, updating and cleanup go through the private helper.
 */
#include "zoabstractsliderfactory.h"

#include <QScrollBar>
#include <QSlider>

#include "zoeditorfactoryprivate.h"

ZoAbstractSliderFactory::ZoAbstractSliderFactory(QObject *parent)
    : ZoAbstractEditorFactory<ZoIntPropertyManager>(parent),
      d_ptr(new ZoEditorFactoryPrivate<ZoAbstractSliderFactory, QAbstractSlider>(this))
{
}

// Editors still alive are deleted through the helper.
ZoAbstractSliderFactory::~ZoAbstractSliderFactory()
{
    d_ptr->deleteEditors();
}

// The same table is used with true and with false, so disconnecting undoes exactly what connecting
// made.
void ZoAbstractSliderFactory::connectPropertyManager(ZoIntPropertyManager *manager)
{
    zoConnectAll(manager, this, zoIntManagerConnections, true);
}

void ZoAbstractSliderFactory::disconnectPropertyManager(ZoIntPropertyManager *manager)
{
    zoConnectAll(manager, this, zoIntManagerConnections, false);
}

void ZoAbstractSliderFactory::forgetProperty(ZoProperty *property)
{
    d_ptr->forgetProperty(property);
}

QWidget *ZoAbstractSliderFactory::createEditor(ZoIntPropertyManager *manager, ZoProperty *property, QWidget *parent)
{
    QAbstractSlider *editor = makeSlider(parent);
    d_ptr->initializeEditor(property, editor);
    editor->setSingleStep(manager->singleStep(property));
    // The range is set before the value so the value is not clamped to QAbstractSlider's default
    // 0–99 range. Otherwise a value of 150 would show as 99.
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setValue(manager->value(property));
    connect(editor, SIGNAL(valueChanged(int)), this, SLOT(slotSetValue(int)));
    return d_ptr->track(editor);
}

void ZoAbstractSliderFactory::slotPropertyChanged(ZoProperty *property, int value)
{
    d_ptr->updateEditors(property, [&](QAbstractSlider *editor) {
        editor->setValue(value);
        // Each editor updated for the property also marks it as having its value set.
        property->setValueSet(true);
    });
}

void ZoAbstractSliderFactory::slotRangeChanged(ZoProperty *property, int min, int max)
{
    // Returns early when the property has no editors, before the manager is looked up.
    if (!d_ptr->servedWithEditors(property))
        return;
    ZoIntPropertyManager *manager = propertyManager(property);
    d_ptr->updateEditors(property, [&](QAbstractSlider *editor) {
        editor->setRange(min, max);
        // The value is read again from the manager, because setRange can clamp the slider's own
        // value.
        editor->setValue(manager->value(property));
    });
}

void ZoAbstractSliderFactory::slotSingleStepChanged(ZoProperty *property, int step)
{
    d_ptr->updateEditors(property, [&](QAbstractSlider *editor) { editor->setSingleStep(step); });
}

void ZoAbstractSliderFactory::slotSetValue(int value)
{
    // sender() identifies which editor changed, so the new value reaches that editor's property
    // through the manager's setValue.
    d_ptr->writeBack(sender(), &ZoIntPropertyManager::setValue, value);
}

void ZoAbstractSliderFactory::slotEditorDestroyed(QObject *object)
{
    d_ptr->editorDestroyed(object);
}

QAbstractSlider *ZoSliderFactory::makeSlider(QWidget *parent) const
{
    return new QSlider(Qt::Horizontal, parent);
}

QAbstractSlider *ZoScrollBarFactory::makeSlider(QWidget *parent) const
{
    return new QScrollBar(Qt::Horizontal, parent);
}
