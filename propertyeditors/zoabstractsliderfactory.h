/*
 * Declares a factory of horizontal sliding editors for int properties, with two concrete
 * subclasses. Each subclass differs only in the widget its makeSlider returns. The base handles
 * connections, editor creation and updates.
 */
#pragma once

#include <QScopedPointer>

#include "zoabstracteditorfactory.h"
#include "zointpropertymanager.h"

class QAbstractSlider;
template <class Factory, class Editor>
class ZoEditorFactoryPrivate;

// Horizontal sliding editors for the properties of int managers; the
// subclasses choose the widget.
class ZoAbstractSliderFactory : public ZoAbstractEditorFactory<ZoIntPropertyManager>
{
    Q_OBJECT
public:
    ~ZoAbstractSliderFactory() override;
    using ZoAbstractEditorFactory<ZoIntPropertyManager>::createEditor;

protected:
    // Protected, so only a subclass that supplies makeSlider can be created.
    explicit ZoAbstractSliderFactory(QObject *parent);

    // Must return a new widget with the given parent, for createEditor to configure.
    virtual QAbstractSlider *makeSlider(QWidget *parent) const = 0;

    void connectPropertyManager(ZoIntPropertyManager *manager) override;
    QWidget *createEditor(ZoIntPropertyManager *manager, ZoProperty *property, QWidget *parent) override;
    void disconnectPropertyManager(ZoIntPropertyManager *manager) override;
    void forgetProperty(ZoProperty *property) override;

private Q_SLOTS:
    // Updates to the value, range and step that arrive from the manager, through the connection
    // table.
    void slotPropertyChanged(ZoProperty *property, int value);
    void slotRangeChanged(ZoProperty *property, int min, int max);
    void slotSingleStepChanged(ZoProperty *property, int step);
    // Writes an editor's change back to its property's manager.
    void slotSetValue(int value);
    void slotEditorDestroyed(QObject *object);

private:
    QScopedPointer<ZoEditorFactoryPrivate<ZoAbstractSliderFactory, QAbstractSlider>> d_ptr;
};

class ZoSliderFactory : public ZoAbstractSliderFactory
{
    Q_OBJECT
public:
    explicit ZoSliderFactory(QObject *parent = nullptr) : ZoAbstractSliderFactory(parent) {}

protected:
    QAbstractSlider *makeSlider(QWidget *parent) const override;
};

class ZoScrollBarFactory : public ZoAbstractSliderFactory
{
    Q_OBJECT
public:
    explicit ZoScrollBarFactory(QObject *parent = nullptr) : ZoAbstractSliderFactory(parent) {}

protected:
    QAbstractSlider *makeSlider(QWidget *parent) const override;
};
