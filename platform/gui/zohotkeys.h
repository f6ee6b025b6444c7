#pragma once

#include <QHash>
#include <QObject>

class QWidget;

// Hot keys that reach a window whatever has the focus. Every key works as an
// application-wide key while any window of the program has the focus; on X11
// the key is also grabbed on the root window, so it works while other
// programs have the focus too (a grabbed key never reaches the program's
// windows, so one press triggers once). The keys are released when the
// object is destroyed.
class ZoHotKeys : public QObject
{
    Q_OBJECT
public:
    enum Scope { Application = 0, Global = 1 };

    explicit ZoHotKeys(QObject *parent = nullptr);
    ~ZoHotKeys() override;

    // Registers modifiers + key (a Latin-1 key such as Qt::Key_R) under id.
    // Global when the X server took the grab; Application when there is no
    // X11 display or the grab was refused (another program holds the key).
    Scope registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key);
    void unregisterAll();
    // Whether this build and this display can grab keys at all.
    static bool globalAvailable();

signals:
    void activated(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class X11Grab;
    friend class X11Grab;

    struct Binding
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool grabbed = false;
        quint8 keycode = 0;
    };

    int match(Qt::KeyboardModifiers modifiers, int key) const;

    QHash<int, Binding> m_bindings;
    X11Grab *m_grab = nullptr;
};
