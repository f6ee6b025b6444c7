/*
 * Keeps each registered key in m_bindings under its id. An event filter on the application,
 * installed by the constructor, matches Qt key events against those bindings and emits activated.
 * In a build with X11 support running on X11, X11Grab also grabs each key on the root window in
 * four lock-modifier variants, and its native event filter turns those presses into queued
 * activated signals. The X11Grab is made on the first register that can grab and is deleted by
 * unregisterAll, which the destructor also calls.
 */
#include "zohotkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#ifdef VORPANE_X11_HOTKEYS
#include <QAbstractNativeEventFilter>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// Only these four modifiers count. Any other Qt modifier bits, such as the keypad flag, are
// dropped both when storing a binding and when matching.
const Qt::KeyboardModifiers kModifierMask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier
    | Qt::MetaModifier;

} // namespace

#ifdef VORPANE_X11_HOTKEYS

// The root-window grabs of one ZoHotKeys and the filter that reads their key
// presses from Qt's X connection.
class ZoHotKeys::X11Grab : public QAbstractNativeEventFilter
{
public:
    // Takes Qt's X connection and root window once, then registers itself so that
    // nativeEventFilter sees every raw X event from here on.
    explicit X11Grab(ZoHotKeys *owner)
        : m_owner(owner)
        , m_connection(QX11Info::connection())
        , m_root(QX11Info::appRootWindow())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11Grab() override
    {
        // At application shutdown the instance may already be gone, and then there is nothing to
        // remove.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool grab(Binding &binding)
    {
        // A key that has no keycode on the current keyboard map cannot be grabbed at all.
        binding.keycode = keycodeOf(binding.key);
        if (!binding.keycode)
            return false;
        const quint16 mods = maskOf(binding.modifiers);
        // Caps Lock and Num Lock change the modifier state; each combination
        // is a grab of its own.
        int taken = 0;
        for (quint16 lock : kLockVariants) {
            // A checked request lets the server's refusal show up here, at once, instead of as a
            // later asynchronous error.
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, m_root, mods | lock, binding.keycode,
                                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                // Stops at the first refusal. taken then counts only the variants already grabbed,
                // so release undoes exactly those.
                break;
            }
            ++taken;
        }
        // The grab is all four variants or none, since a partial grab would fire only under some
        // lock states.
        if (taken == int(sizeof kLockVariants / sizeof kLockVariants[0]))
            return true;
        release(binding.keycode, mods, taken);
        binding.keycode = 0;
        return false;
    }

    void ungrab(const Binding &binding)
    {
        // keycode is zero for any binding without a full grab, so nothing is ungrabbed that was
        // never grabbed.
        if (binding.keycode)
            release(binding.keycode, maskOf(binding.modifiers), int(sizeof kLockVariants / sizeof kLockVariants[0]));
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events that another client sent with SendEvent; masking it treats them
        // like ordinary key events.
        const quint8 type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        // Only events on the root window come from these grabs. Key events for Qt's own windows
        // pass on to Qt.
        if (key->event != m_root)
            return false;
        // Lock bits are dropped, so a press with Caps Lock on still matches. For example, Ctrl
        // with Caps Lock gives CONTROL|LOCK, which masks to CONTROL.
        const quint16 state = key->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
                                            | XCB_MOD_MASK_4);
        for (auto it = m_owner->m_bindings.cbegin(); it != m_owner->m_bindings.cend(); ++it) {
            if (!it->grabbed || it->keycode != key->detail || maskOf(it->modifiers) != state)
                continue;
            if (type == XCB_KEY_PRESS) {
                // Handled after the X event: the receiver may end the owner.
                const int id = it.key();
                ZoHotKeys *owner = m_owner;
                QMetaObject::invokeMethod(owner, [owner, id] { emit owner->activated(id); }, Qt::QueuedConnection);
            }
            // Both the press and the release of a grabbed key are consumed, but only the press
            // emits.
            return true;
        }
        return false;
    }

private:
    // The lock combinations that are grabbed alongside each key: none, Caps Lock (LOCK),
    // MOD_MASK_2 and both together.
    static constexpr quint16 kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

    static quint16 maskOf(Qt::KeyboardModifiers modifiers)
    {
        quint16 mask = 0;
        if (modifiers & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            mask |= XCB_MOD_MASK_1;
        if (modifiers & Qt::MetaModifier)
            mask |= XCB_MOD_MASK_4;
        return mask;
    }

    void release(quint8 keycode, quint16 mods, int count)
    {
        for (int i = 0; i < count; ++i)
            xcb_ungrab_key(m_connection, keycode, m_root, mods | kLockVariants[i]);
        xcb_flush(m_connection);
    }

    // The key code that carries the key's keysym (Latin-1 keys: the keysym
    // is the character, upper or lower case).
    quint8 keycodeOf(Qt::Key key) const
    {
        // Only Latin-1 keys map, because for them the keysym is the character code. For example,
        // Qt::Key_R (0x52) looks for keysyms 0x52 and 0x72.
        if (key < 0x20 || key > 0xff)
            return 0;
        const xcb_keysym_t upper = xcb_keysym_t(key);
        const xcb_keysym_t lower = xcb_keysym_t(QChar(char16_t(key)).toLower().unicode());
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const xcb_keycode_t first = setup->min_keycode;
        // The whole keycode range is fetched in one request. X keycodes run from 8 to 255, so
        // count fits in a byte.
        const int count = setup->max_keycode - first + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, quint8(count)), nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        quint8 found = 0;
        // The first keycode that carries either case in any of its columns wins.
        for (int i = 0; i < count && !found; ++i) {
            for (int j = 0; j < perCode; ++j) {
                const xcb_keysym_t sym = syms[i * perCode + j];
                if (sym == lower || sym == upper) {
                    found = quint8(first + i);
                    break;
                }
            }
        }
        // xcb allocates the reply with malloc, so it is released with free.
        std::free(reply);
        return found;
    }

    ZoHotKeys *m_owner;
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

bool ZoHotKeys::globalAvailable()
{
    return QX11Info::isPlatformX11() && QX11Info::connection();
}

#else

// Without X11 support every grab fails, so every binding stays application-wide.
class ZoHotKeys::X11Grab
{
public:
    bool grab(Binding &) { return false; }
    void ungrab(const Binding &) {}
};

bool ZoHotKeys::globalAvailable()
{
    return false;
}

#endif

ZoHotKeys::ZoHotKeys(QObject *parent)
    : QObject(parent)
{
    // Installed on the application, so it sees key events meant for every object before they reach
    // it.
    QCoreApplication::instance()->installEventFilter(this);
}

ZoHotKeys::~ZoHotKeys()
{
    unregisterAll();
}

ZoHotKeys::Scope ZoHotKeys::registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    // Registering an id again first releases its old grab, so the X server never keeps a key that
    // no binding names.
    if (m_bindings.contains(id)) {
        if (m_grab)
            m_grab->ungrab(m_bindings.value(id));
        m_bindings.remove(id);
    }
    Binding binding;
    binding.modifiers = modifiers & kModifierMask;
    binding.key = key;
    if (globalAvailable()) {
#ifdef VORPANE_X11_HOTKEYS
        if (!m_grab)
            m_grab = new X11Grab(this);
#endif
        // grab may fail and leave keycode at zero; the binding is still stored and still works
        // inside the application.
        binding.grabbed = m_grab && m_grab->grab(binding);
    }
    m_bindings.insert(id, binding);
    return binding.grabbed ? Global : Application;
}

void ZoHotKeys::unregisterAll()
{
    // Grabs are released before the grabber and its native filter are destroyed. Without a
    // grabber, no binding holds a grab.
    if (m_grab) {
        for (const Binding &binding : qAsConst(m_bindings))
            m_grab->ungrab(binding);
        delete m_grab;
        m_grab = nullptr;
    }
    m_bindings.clear();
}

int ZoHotKeys::match(Qt::KeyboardModifiers modifiers, int key) const
{
    modifiers &= kModifierMask;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (it->key == key && it->modifiers == modifiers)
            return it.key();
    }
    return -1;
}

bool ZoHotKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only ShortcutOverride and KeyPress are matched; every other event passes through unchanged.
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int id = match(key->modifiers(), key->key());
    if (id < 0)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key press, so no shortcut of a window consumes it.
        event->accept();
        return true;
    }
    // Auto-repeated presses are swallowed without emitting, so holding a key down triggers it
    // once.
    if (!key->isAutoRepeat())
        emit activated(id);
    return true;
}
