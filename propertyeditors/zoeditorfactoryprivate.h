#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QWidget>

#include "zoproperty.h"

// Connects or disconnects a list of (signal, slot) pairs between two objects.
struct ZoConnection
{
    const char *signal;
    const char *slot;
};

template <size_t N>
void zoConnectAll(const QObject *sender, const QObject *receiver, const ZoConnection (&pairs)[N], bool on)
{
    for (const ZoConnection &pair : pairs) {
        if (on)
            QObject::connect(sender, pair.signal, receiver, pair.slot);
        else
            QObject::disconnect(sender, pair.signal, receiver, pair.slot);
    }
}

// What a factory knows of the editors it made: the live editors of each
// property, and the property of each live editor (null once the property is
// gone, which leaves the editor inert).
template <class Factory, class Editor>
class ZoEditorFactoryPrivate
{
public:
    explicit ZoEditorFactoryPrivate(Factory *factory) : q(factory) {}

    QMap<ZoProperty *, QList<Editor *>> createdEditors;
    QMap<Editor *, ZoProperty *> editorToProperty;
    Factory *q;

    // Makes and files an editor; the factory configures and connects it.
    Editor *makeEditor(ZoProperty *property, QWidget *parent)
    {
        auto *editor = new Editor(parent);
        initializeEditor(property, editor);
        return editor;
    }

    // The last step of making an editor: the factory hears of its end.
    Editor *track(Editor *editor)
    {
        QObject::connect(editor, SIGNAL(destroyed(QObject *)), q, SLOT(slotEditorDestroyed(QObject *)));
        return editor;
    }

    void initializeEditor(ZoProperty *property, Editor *editor)
    {
        createdEditors[property].append(editor);
        editorToProperty.insert(editor, property);
        editor->setAccessibleName(property->displayName());
    }

    void editorDestroyed(QObject *object)
    {
        for (auto it = editorToProperty.begin(); it != editorToProperty.end(); ++it) {
            if (static_cast<QObject *>(it.key()) != object)
                continue;
            auto editors = createdEditors.find(it.value());
            if (editors != createdEditors.end()) {
                editors->removeAll(it.key());
                if (editors->isEmpty())
                    createdEditors.erase(editors);
            }
            editorToProperty.erase(it);
            return;
        }
    }

    void forgetProperty(ZoProperty *property)
    {
        const QList<Editor *> editors = createdEditors.take(property);
        for (Editor *editor : editors)
            editorToProperty[editor] = nullptr;
    }

    // The property the sending editor edits; null for an unknown or inert editor.
    ZoProperty *propertyOf(QObject *sender) const
    {
        for (auto it = editorToProperty.cbegin(); it != editorToProperty.cend(); ++it) {
            if (static_cast<QObject *>(it.key()) == sender)
                return it.value();
        }
        return nullptr;
    }

    // Writes an edit of the sending editor to its manager; returns the
    // property written, or null when the editor edits nothing served.
    template <class Setter, class Value>
    ZoProperty *writeBack(QObject *sender, Setter setter, const Value &value)
    {
        ZoProperty *property = propertyOf(sender);
        auto *manager = q->propertyManager(property);
        if (!manager)
            return nullptr;
        (manager->*setter)(property, value);
        return property;
    }

    // Runs show on every editor of the property with the editor's signals
    // blocked, so that a manager change is not written back.
    template <class Show>
    void updateEditors(ZoProperty *property, Show show, bool block = true)
    {
        const QList<Editor *> editors = createdEditors.value(property);
        for (Editor *editor : editors) {
            const bool wasBlocked = block && editor->blockSignals(true);
            show(editor);
            if (block)
                editor->blockSignals(wasBlocked);
        }
    }

    bool servedWithEditors(ZoProperty *property) const
    {
        return createdEditors.contains(property) && q->propertyManager(property);
    }

    // The factory's end: every editor still alive goes with it.
    void deleteEditors()
    {
        const QList<Editor *> editors = editorToProperty.keys();
        for (Editor *editor : editors) {
            if (editorToProperty.contains(editor))
                delete editor;
        }
    }
};

// The parts every typed factory shares: the record's life, the manager
// connections of its table and the editor and property bookkeeping.
#define ZO_EDITOR_FACTORY_COMMON(Factory, Manager, Editor, connections)                                    \
    Factory::Factory(QObject *parent)                                                                      \
        : ZoAbstractEditorFactory<Manager>(parent), d_ptr(new ZoEditorFactoryPrivate<Factory, Editor>(this)) \
    {                                                                                                      \
    }                                                                                                      \
    Factory::~Factory() { d_ptr->deleteEditors(); }                                                        \
    void Factory::connectPropertyManager(Manager *manager) { zoConnectAll(manager, this, connections, true); } \
    void Factory::disconnectPropertyManager(Manager *manager)                                              \
    {                                                                                                      \
        zoConnectAll(manager, this, connections, false);                                                   \
    }                                                                                                      \
    void Factory::forgetProperty(ZoProperty *property) { d_ptr->forgetProperty(property); }               \
    void Factory::slotEditorDestroyed(QObject *object) { d_ptr->editorDestroyed(object); }

// The int manager's signals, shown by the spin box, slider and scroll bar factories.
const ZoConnection zoIntManagerConnections[] = {
    {SIGNAL(valueChanged(ZoProperty *, int)), SLOT(slotPropertyChanged(ZoProperty *, int))},
    {SIGNAL(rangeChanged(ZoProperty *, int, int)), SLOT(slotRangeChanged(ZoProperty *, int, int))},
    {SIGNAL(singleStepChanged(ZoProperty *, int)), SLOT(slotSingleStepChanged(ZoProperty *, int))},
};
