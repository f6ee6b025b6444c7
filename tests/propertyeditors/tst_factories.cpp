// The typed, enum and cursor editor factories: an editor shows its property,
// an edit reaches the manager and every other editor, a manager change
// reaches every editor without coming back, and no order of ending editors,
// factories, properties and managers leaves a dangling pointer.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "zoabstractsliderfactory.h"
#include "zobooledit.h"
#include "zocharedit.h"
#include "zochareditorfactory.h"
#include "zocheckboxfactory.h"
#include "zocoloreditorfactory.h"
#include "zocoloreditwidget.h"
#include "zocursoreditorfactory.h"
#include "zodateeditfactory.h"
#include "zodatetimeeditfactory.h"
#include "zodialoganswer.h"
#include "zodoublespinboxfactory.h"
#include "zoenumeditorfactory.h"
#include "zofonteditorfactory.h"
#include "zofonteditwidget.h"
#include "zokeysequenceedit.h"
#include "zokeysequenceeditorfactory.h"
#include "zolineeditfactory.h"
#include "zospinboxfactory.h"
#include "zotestwait.h"
#include "zotimeeditfactory.h"

namespace {

// One factory kind: how to make its manager and factory, how to set the
// value number k in the manager or by a user's edit, and how the manager and
// an editor show it, all as comparable texts.
struct FactoryCase
{
    // Builds a new manager of the case's kind under the given parent.
    std::function<ZoAbstractPropertyManager *(QObject *)> makeManager;
    // Builds a factory that already serves the given manager.
    std::function<ZoAbstractEditorFactoryBase *(ZoAbstractPropertyManager *)> makeFactory;
    // Runs before any value is set; it lets a case give a range or enum names first.
    std::function<void(ZoAbstractPropertyManager *, ZoProperty *)> prepare;
    // Sets value number k, from 0 to 2, in the manager.
    std::function<void(ZoAbstractPropertyManager *, ZoProperty *, int)> setValue;
    std::function<QString(ZoAbstractPropertyManager *, ZoProperty *)> managerText;
    std::function<QString(QWidget *)> editorText;
    // Makes value number k the way a user would, through the given editor.
    std::function<void(QWidget *, int)> edit;
    // The text expected for value number k, in the same form the two text functions return.
    std::function<QString(int)> text;
};

template <class Manager, class Factory, class Value>
FactoryCase makeCase(QVector<Value> values, std::function<QString(const Value &)> toText,
                     std::function<Value(QWidget *)> shown, std::function<void(QWidget *, const Value &)> edit,
                     std::function<void(Manager *, ZoProperty *)> prepare = {})
{
    FactoryCase c;
    // The manager made here is always a Manager, so the static_casts in the lambdas below are
    // correct for managers from this case.
    c.makeManager = [](QObject *parent) { return new Manager(parent); };
    c.makeFactory = [](ZoAbstractPropertyManager *manager) {
        auto *factory = new Factory;
        factory->addPropertyManager(static_cast<Manager *>(manager));
        return factory;
    };
    // The optional prepare step defaults to empty, and the wrapper skips it then.
    c.prepare = [prepare](ZoAbstractPropertyManager *m, ZoProperty *p) {
        if (prepare)
            prepare(static_cast<Manager *>(m), p);
    };
    // Each lambda keeps its own copy of the three values, so index k always refers to the same
    // value in every function of the case.
    c.setValue = [values](ZoAbstractPropertyManager *m, ZoProperty *p, int k) {
        static_cast<Manager *>(m)->setValue(p, values.at(k));
    };
    c.managerText = [toText](ZoAbstractPropertyManager *m, ZoProperty *p) {
        return toText(static_cast<Manager *>(m)->value(p));
    };
    c.editorText = [toText, shown](QWidget *w) { return toText(shown(w)); };
    c.edit = [edit, values](QWidget *w, int k) { edit(w, values.at(k)); };
    c.text = [toText, values](int k) { return toText(values.at(k)); };
    return c;
}

template <class T>
QString plain(const T &value)
{
    // QVariant's string conversion gives one text for both sides, e.g. 7 as "7" and a date in ISO
    // form.
    return QVariant::fromValue(value).toString();
}

QString keyText(const QKeySequence &k)
{
    return k.toString(QKeySequence::PortableText);
}

QString colorText(const QColor &c)
{
    // The alpha channel is included, so QColor(200, 100, 50, 128) never compares equal to its
    // opaque version.
    return c.name(QColor::HexArgb);
}

QString fontText(const QFont &f)
{
    // Only family, point size and boldness are compared; QFont("DejaVu Serif", 12) reads "DejaVu
    // Serif/12".
    return f.family() + QLatin1Char('/') + QString::number(f.pointSize()) + (f.bold() ? "/b" : "");
}

QString cursorText(const QCursor &c)
{
    return QString::number(int(c.shape()));
}

const QStringList fruit = {"apple", "pear", "plum"};

QMap<QString, FactoryCase> factoryCases()
{
    QMap<QString, FactoryCase> cases;
    cases["spin box"] = makeCase<ZoIntPropertyManager, ZoSpinBoxFactory, int>(
        {3, 7, 9}, plain<int>, [](QWidget *w) { return qobject_cast<QSpinBox *>(w)->value(); },
        [](QWidget *w, const int &v) { qobject_cast<QSpinBox *>(w)->setValue(v); });
    cases["slider"] = makeCase<ZoIntPropertyManager, ZoSliderFactory, int>(
        {3, 7, 9}, plain<int>, [](QWidget *w) { return qobject_cast<QSlider *>(w)->value(); },
        [](QWidget *w, const int &v) { qobject_cast<QSlider *>(w)->setValue(v); },
        [](ZoIntPropertyManager *m, ZoProperty *p) { m->setRange(p, 0, 10); });
    cases["scroll bar"] = makeCase<ZoIntPropertyManager, ZoScrollBarFactory, int>(
        {3, 7, 9}, plain<int>, [](QWidget *w) { return qobject_cast<QScrollBar *>(w)->value(); },
        [](QWidget *w, const int &v) { qobject_cast<QScrollBar *>(w)->setValue(v); },
        [](ZoIntPropertyManager *m, ZoProperty *p) { m->setRange(p, 0, 10); });
    cases["check box"] = makeCase<ZoBoolPropertyManager, ZoCheckBoxFactory, bool>(
        {false, true, true}, plain<bool>, [](QWidget *w) { return w->findChild<QCheckBox *>()->isChecked(); },
        [](QWidget *w, const bool &v) {
            // The editor is clicked only when its state differs from the wanted value; with false,
            // true, true only value 1 causes a click.
            if (w->findChild<QCheckBox *>()->isChecked() != v)
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 2, w->height() / 2));
        });
    cases["double spin box"] = makeCase<ZoDoublePropertyManager, ZoDoubleSpinBoxFactory, double>(
        {1.25, 2.5, -4.75}, plain<double>, [](QWidget *w) { return qobject_cast<QDoubleSpinBox *>(w)->value(); },
        [](QWidget *w, const double &v) { qobject_cast<QDoubleSpinBox *>(w)->setValue(v); });
    cases["line edit"] = makeCase<ZoStringPropertyManager, ZoLineEditFactory, QString>(
        {"alpha", "beta", "gamma"}, plain<QString>, [](QWidget *w) { return qobject_cast<QLineEdit *>(w)->text(); },
        [](QWidget *w, const QString &v) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            // Selecting everything first makes the typed text replace the old value instead of
            // being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, v);
        });
    cases["date edit"] = makeCase<ZoDatePropertyManager, ZoDateEditFactory, QDate>(
        {QDate(2020, 1, 2), QDate(2021, 3, 4), QDate(1999, 12, 31)}, plain<QDate>,
        [](QWidget *w) { return qobject_cast<QDateEdit *>(w)->date(); },
        [](QWidget *w, const QDate &v) { qobject_cast<QDateEdit *>(w)->setDate(v); });
    cases["time edit"] = makeCase<ZoTimePropertyManager, ZoTimeEditFactory, QTime>(
        {QTime(1, 2, 3), QTime(10, 20, 30), QTime(23, 0)}, plain<QTime>,
        [](QWidget *w) { return qobject_cast<QTimeEdit *>(w)->time(); },
        [](QWidget *w, const QTime &v) { qobject_cast<QTimeEdit *>(w)->setTime(v); });
    cases["date-time edit"] = makeCase<ZoDateTimePropertyManager, ZoDateTimeEditFactory, QDateTime>(
        {QDateTime(QDate(2020, 1, 2), QTime(3, 4)), QDateTime(QDate(2022, 5, 6), QTime(7, 8)),
         QDateTime(QDate(2001, 9, 9), QTime(9, 9))},
        plain<QDateTime>, [](QWidget *w) { return qobject_cast<QDateTimeEdit *>(w)->dateTime(); },
        [](QWidget *w, const QDateTime &v) { qobject_cast<QDateTimeEdit *>(w)->setDateTime(v); });
    cases["key sequence"] = makeCase<ZoKeySequencePropertyManager, ZoKeySequenceEditorFactory, QKeySequence>(
        {QKeySequence(Qt::CTRL + Qt::Key_A), QKeySequence(Qt::CTRL + Qt::Key_B), QKeySequence(Qt::ALT + Qt::Key_C)},
        keyText, [](QWidget *w) { return qobject_cast<ZoKeySequenceEdit *>(w)->keySequence(); },
        [](QWidget *w, const QKeySequence &v) {
            // The editor first loses focus so that the click starts a new sequence and does not
            // add to the old one.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(w, &out);
            // The same split of key and modifier bits as press uses, e.g. Ctrl+A becomes Key_A
            // with Control.
            QTest::keyClick(w, Qt::Key(v[0] & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(v[0] & Qt::KeyboardModifierMask));
        });
    cases["char"] = makeCase<ZoCharPropertyManager, ZoCharEditorFactory, QChar>(
        {QChar('x'), QChar('y'), QChar('%')}, plain<QChar>, [](QWidget *w) { return qobject_cast<ZoCharEdit *>(w)->value(); },
        [](QWidget *w, const QChar &v) { QTest::keyClick(w, v.toLatin1()); });
    cases["colour"] = makeCase<ZoColorPropertyManager, ZoColorEditorFactory, QColor>(
        {QColor(10, 20, 30), QColor(200, 100, 50, 128), QColor(Qt::green)}, colorText,
        [](QWidget *w) { return qobject_cast<ZoColorEditWidget *>(w)->value(); },
        [](QWidget *w, const QColor &v) {
            // The next colour dialog is answered with the wanted colour and accepted; the button
            // click then opens that dialog.
            zoAnswerNextDialog<QColorDialog>([v](QColorDialog *d) {
                d->setCurrentColor(v);
                d->accept();
            });
            w->findChild<QToolButton *>()->click();
        });
    cases["font"] = makeCase<ZoFontPropertyManager, ZoFontEditorFactory, QFont>(
        {QFont("DejaVu Sans", 9), QFont("DejaVu Serif", 12), QFont("DejaVu Sans Mono", 14)}, fontText,
        [](QWidget *w) { return qobject_cast<ZoFontEditWidget *>(w)->value(); },
        [](QWidget *w, const QFont &v) {
            zoAnswerNextDialog<QFontDialog>([v](QFontDialog *d) {
                d->setCurrentFont(v);
                d->accept();
            });
            w->findChild<QToolButton *>()->click();
        });
    // Enum values are indices into fruit, whose names prepare sets.
    cases["enum"] = makeCase<ZoEnumPropertyManager, ZoEnumEditorFactory, int>(
        {1, 2, 0}, plain<int>, [](QWidget *w) { return qobject_cast<QComboBox *>(w)->currentIndex(); },
        [](QWidget *w, const int &v) { qobject_cast<QComboBox *>(w)->setCurrentIndex(v); },
        [](ZoEnumPropertyManager *m, ZoProperty *p) { m->setEnumNames(p, fruit); });
    // The cursor combo box lists the cursor table: arrow 0, cross 2, wait 3.
    static const QMap<int, Qt::CursorShape> tableShapes = {{0, Qt::ArrowCursor}, {2, Qt::CrossCursor}, {3, Qt::WaitCursor}};
    cases["cursor"] = makeCase<ZoCursorPropertyManager, ZoCursorEditorFactory, QCursor>(
        {QCursor(Qt::CrossCursor), QCursor(Qt::WaitCursor), QCursor(Qt::ArrowCursor)}, cursorText,
        [](QWidget *w) { return QCursor(tableShapes.value(qobject_cast<QComboBox *>(w)->currentIndex())); },
        [](QWidget *w, const QCursor &v) { qobject_cast<QComboBox *>(w)->setCurrentIndex(tableShapes.key(v.shape())); });
    return cases;
}

void addFactoryRows()
{
    QTest::addColumn<QString>("kind");
    // QMap keeps its keys sorted, so the rows come in alphabetical order of kind.
    for (const QString &kind : factoryCases().keys())
        QTest::newRow(qPrintable(kind)) << kind;
}

// A manager, a property with value 0, a factory serving the manager and a
// parent for the editors; the test ends them in the order it checks.
struct Bench
{
    // The manager has no parent, so only the destructor or a test step ends it.
    explicit Bench(const QString &kind) : c(factoryCases().value(kind))
    {
        manager = c.makeManager(nullptr);
        property = manager->addProperty(QStringLiteral("subject"));
        c.prepare(manager, property);
        c.setValue(manager, property, 0);
        factory = c.makeFactory(manager);
    }
    // The factory is deleted before its manager. Both are QPointers, so a test that already
    // deleted one leaves null here, and deleting null does nothing. parent and its editors end
    // after this body.
    ~Bench()
    {
        delete factory;
        delete manager;
    }
    // Null when the factory does not serve the property's manager.
    QWidget *editor() { return factory->createEditor(property, &parent); }

    FactoryCase c;
    QWidget parent;
    QPointer<ZoAbstractPropertyManager> manager;
    ZoProperty *property = nullptr;
    // Becomes null when the factory is deleted, also when a test step deletes it.
    QPointer<ZoAbstractEditorFactoryBase> factory;
};

// Counts the connections to a manager's signal.
class CountingIntManager : public ZoIntPropertyManager
{
public:
    // QObject::receivers is protected; this makes it callable from the test.
    int receiverCount(const char *signal) const { return receivers(signal); }
};

} // namespace

class tst_Factories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered so that spies on signals with a ZoProperty * argument can store it.
    void initTestCase() { qRegisterMetaType<ZoProperty *>("ZoProperty*"); }
    void editorShowsValue_data() { addFactoryRows(); }
    void editorShowsValue();
    void editReachesManagerAndOtherEditors_data() { addFactoryRows(); }
    void editReachesManagerAndOtherEditors();
    void managerChangeReachesEveryEditorOnce_data() { addFactoryRows(); }
    void managerChangeReachesEveryEditorOnce();
    void endingsInAnyOrder_data();
    void endingsInAnyOrder();
    void managerServedOnce();
    void unservedPropertyGetsNoEditor();
    void spinBoxRangeChange();
    void typedNumberReachesManagerWhenFinished();
    void lineEditValidatorFollowsRegExp();
    void enumEditableMode_data();
    void enumEditableMode();
    void enumNamesRebuildComboBoxes();
    void enumIconsTakenOnlyByNewEditors();
    void cursorEditorsShareOneMirror();
};

void tst_Factories::editorShowsValue()
{
    QFETCH(QString, kind);
    Bench b(kind);
    QWidget *editor = b.editor();
    QVERIFY(editor);
    // The new editor is a child of the given parent, shows value 0 and takes the property's name
    // as its accessible name.
    QCOMPARE(editor->parentWidget(), &b.parent);
    QCOMPARE(b.c.editorText(editor), b.c.text(0));
    QCOMPARE(editor->accessibleName(), QStringLiteral("subject"));
}

void tst_Factories::editReachesManagerAndOtherEditors()
{
    QFETCH(QString, kind);
    Bench b(kind);
    QWidget *first = b.editor();
    QWidget *second = b.editor();
    // Showing the window allows real input; the click-driven cases also need it.
    b.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.parent));
    b.c.edit(first, 1);
    // QTRY waits for edits that reach the manager only after events are processed; the other
    // editor must then show the same value.
    QTRY_COMPARE(b.c.managerText(b.manager, b.property), b.c.text(1));
    QCOMPARE(b.c.editorText(second), b.c.text(1));
    QCOMPARE(b.c.editorText(first), b.c.text(1));
}

void tst_Factories::managerChangeReachesEveryEditorOnce()
{
    QFETCH(QString, kind);
    Bench b(kind);
    QWidget *first = b.editor();
    QWidget *second = b.editor();
    QSignalSpy changes(b.manager, &ZoAbstractPropertyManager::propertyChanged);
    // Clearing the value-set flag shows below that the manager's own setValue sets it again.
    b.property->setValueSet(false);
    b.c.setValue(b.manager, b.property, 2);
    QCOMPARE(b.c.editorText(first), b.c.text(2));
    QCOMPARE(b.c.editorText(second), b.c.text(2));
    // Showing the change wrote nothing back.
    QCOMPARE(changes.count(), 1);
    QVERIFY(b.property->isValueSet());
}

// Each step ends one party; after every step the editors that are left are
// edited, and a later step may end what is left (under the address checker
// a dangling pointer fails the run).
void tst_Factories::endingsInAnyOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("order");
    // Every order ends in the factory or the manager. The orders starting with "unserve" cut the
    // link between factory and manager first.
    const QStringList orders = {"editor factory manager", "editor manager factory", "factory editor manager",
                                "factory manager", "manager editor factory", "manager factory",
                                "property editor factory", "property factory manager",
                                "unserve property editor factory", "unserve manager factory"};
    for (const QString &kind : factoryCases().keys()) {
        for (const QString &order : orders)
            QTest::newRow(qPrintable(kind + ": " + order)) << kind << order;
    }
}

// Each step ends one party ("unserve": the factory stops serving the
// manager); after every step the editors that are left are edited, and only
// an editor still bound to a served manager reaches it. Under the address
// checker a dangling pointer fails the run.
void tst_Factories::endingsInAnyOrder()
{
    QFETCH(QString, kind);
    QFETCH(QString, order);
    Bench b(kind);
    // Two editors: "ended" is deleted by the "editor" step, while "kept" stays until its factory
    // goes. Both QPointers become null when their widget is deleted.
    QPointer<QWidget> kept = b.editor();
    QPointer<QWidget> ended = b.editor();
    bool bound = true;
    bool propertyAlive = true;
    for (const QString &step : order.split(' ')) {
        if (step == "editor") {
            delete ended;
        } else if (step == "factory") {
            delete b.factory;
            // Deleting a factory also deletes every editor it made.
            QVERIFY2(!kept && !ended, "a factory takes its editors with it");
        } else if (step == "manager") {
            delete b.manager;
            // bound tracks whether an edit in kept can still reach the manager; the expected
            // manager text is value 1 while bound and the start value 0 after.
            bound = false;
        } else if (step == "property") {
            delete b.property;
            bound = propertyAlive = false;
        } else if (step == "unserve") {
            b.factory->breakConnection(b.manager);
            bound = false;
        }
        if (!kept)
            continue;
        b.c.edit(kept, 1);
        // Nothing is compared once the manager or the property is gone. E.g. for "unserve property
        // editor factory", the first step's edit leaves the manager at value 0.
        if (b.manager && propertyAlive)
            QCOMPARE(b.c.managerText(b.manager, b.property), b.c.text(bound ? 1 : 0));
    }
}

void tst_Factories::managerServedOnce()
{
    CountingIntManager manager;
    ZoSpinBoxFactory factory;
    // The signature is normalized so that it matches the text receivers() compares against.
    const QByteArray signal = QMetaObject::normalizedSignature(SIGNAL(valueChanged(ZoProperty *, int)));
    factory.addPropertyManager(&manager);
    factory.addPropertyManager(&manager);
    // Adding the same manager twice connects it once and lists it once.
    QCOMPARE(manager.receiverCount(signal), 1);
    QCOMPARE(factory.propertyManagers().size(), 1);

    ZoProperty *property = manager.addProperty("n");
    QWidget parent;
    auto *spin = qobject_cast<QSpinBox *>(factory.createEditor(property, &parent));
    // After the factory stops serving the manager, the old spin box no longer follows the manager,
    // its edits no longer reach it, and the factory makes no new editors for it.
    factory.removePropertyManager(&manager);
    QCOMPARE(manager.receiverCount(signal), 0);
    manager.setValue(property, 5);
    QCOMPARE(spin->value(), 0);
    spin->setValue(8);
    QCOMPARE(manager.value(property), 5);
    QVERIFY(!factory.createEditor(property, &parent));

    // Breaking the connection with a manager of another kind, or one not
    // served, leaves the served one alone.
    factory.addPropertyManager(&manager);
    ZoBoolPropertyManager other;
    // breakConnection with a manager of another kind is ignored.
    factory.breakConnection(&other);
    QCOMPARE(factory.propertyManagers().size(), 1);
    factory.breakConnection(&manager);
    QVERIFY(factory.propertyManagers().isEmpty());
}

void tst_Factories::unservedPropertyGetsNoEditor()
{
    ZoIntPropertyManager served, unserved;
    ZoSpinBoxFactory factory;
    factory.addPropertyManager(&served);
    QWidget parent;
    QVERIFY(!factory.createEditor(unserved.addProperty("a"), &parent));
    // A null property also gets no editor.
    QVERIFY(!factory.createEditor(nullptr, &parent));
    QVERIFY(factory.createEditor(served.addProperty("b"), &parent));
}

void tst_Factories::spinBoxRangeChange()
{
    ZoIntPropertyManager manager;
    ZoProperty *property = manager.addProperty("n");
    manager.setRange(property, 0, 10);
    manager.setSingleStep(property, 2);
    manager.setValue(property, 3);
    ZoSpinBoxFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *first = qobject_cast<QSpinBox *>(factory.createEditor(property, &parent));
    auto *second = qobject_cast<QSpinBox *>(factory.createEditor(property, &parent));
    QCOMPARE(first->singleStep(), 2);
    QCOMPARE(first->maximum(), 10);
    QSignalSpy values(&manager, &ZoIntPropertyManager::valueChanged);
    // Narrowing the range to 5 to 8 moves the value 3 up to 5. Both spin boxes take the new bounds
    // and show the moved value.
    manager.setRange(property, 5, 8);
    for (QSpinBox *spin : {first, second}) {
        QCOMPARE(spin->minimum(), 5);
        QCOMPARE(spin->maximum(), 8);
        QCOMPARE(spin->value(), manager.value(property));
    }
    QCOMPARE(manager.value(property), 5);
    // The manager moved the value itself once; nothing was written back.
    QCOMPARE(values.count(), 1);
}

void tst_Factories::typedNumberReachesManagerWhenFinished()
{
    ZoIntPropertyManager manager;
    ZoProperty *property = manager.addProperty("n");
    ZoSpinBoxFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *spin = qobject_cast<QSpinBox *>(factory.createEditor(property, &parent));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    spin->setFocus();
    spin->selectAll();
    // Typing alone leaves the manager at 0; only Return passes 42 on.
    QTest::keyClicks(spin, "42");
    QCOMPARE(manager.value(property), 0);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(manager.value(property), 42);
}

void tst_Factories::lineEditValidatorFollowsRegExp()
{
    ZoStringPropertyManager manager;
    ZoProperty *property = manager.addProperty("s");
    // "(" is not a valid expression, so the editors get no validator and any text passes, as "a1!"
    // shows.
    manager.setRegExp(property, QRegExp("("));
    ZoLineEditFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *first = qobject_cast<QLineEdit *>(factory.createEditor(property, &parent));
    auto *second = qobject_cast<QLineEdit *>(factory.createEditor(property, &parent));
    QVERIFY(!first->validator());
    QTest::keyClicks(first, "a1!");
    QCOMPARE(manager.value(property), QStringLiteral("a1!"));

    manager.setValue(property, QString());
    // A valid expression gives every editor of the property a validator. The refused "a" is
    // dropped, so "1a2" reads "12" both in the editor and in the manager.
    manager.setRegExp(property, QRegExp("[0-9]*"));
    QPointer<const QValidator> old = first->validator();
    QVERIFY(old);
    QVERIFY(second->validator());
    first->clear();
    QTest::keyClicks(first, "1a2");
    QCOMPARE(first->text(), QStringLiteral("12"));
    QCOMPARE(manager.value(property), QStringLiteral("12"));

    // Another expression replaces the validator object; the old one is deleted, as the null
    // QPointer shows.
    manager.setRegExp(property, QRegExp("[a-z]*"));
    QVERIFY(!old);
    QVERIFY(first->validator());
    // An invalid expression removes the validator from every editor again.
    manager.setRegExp(property, QRegExp("["));
    QVERIFY(!first->validator());
    QVERIFY(!second->validator());
}

void tst_Factories::enumEditableMode_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Columns: whether the combo box text can be edited, the text typed, and the index and value
    // text expected after Return.
    QTest::newRow("read-only edit field") << false << "kiwi" << 0 << "apple";
    // A name that is not in the list keeps its text with index -1.
    QTest::newRow("free text") << true << "kiwi" << -1 << "kiwi";
    QTest::newRow("a typed name selects it") << true << "plum" << 2 << "plum";
    // The expression [a-z]* refuses the digit, so k1wi is stored as kwi.
    QTest::newRow("text refused by the expression") << true << "k1wi" << -1 << "kwi";
}

void tst_Factories::enumEditableMode()
{
    QFETCH(bool, editable);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, text);
    ZoEnumPropertyManager manager;
    ZoProperty *property = manager.addProperty("e");
    manager.setEnumNames(property, fruit);
    manager.setRegExp(property, QRegExp("[a-z]*"));
    ZoEnumEditorFactory factory;
    factory.setEditable(editable);
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *combo = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    auto *other = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    // The setting a combo box was made with stays; changing it afterwards does not reach existing
    // editors.
    factory.setEditable(!editable);
    QCOMPARE(combo->lineEdit()->isReadOnly(), !editable);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(manager.value(property), index);
    QCOMPARE(property->valueText(), text);
    QCOMPARE(combo->count(), fruit.size());
    // Only in editable mode does the other combo box show the typed text too.
    if (editable)
        QCOMPARE(other->currentText(), text);

    // A free text set through the manager reaches every combo box.
    manager.setValue(property, QStringLiteral("fig"));
    QCOMPARE(combo->currentText(), QStringLiteral("fig"));
    QCOMPARE(other->currentText(), QStringLiteral("fig"));
    QCOMPARE(manager.value(property), -1);
}

void tst_Factories::enumNamesRebuildComboBoxes()
{
    ZoEnumPropertyManager manager;
    ZoProperty *property = manager.addProperty("e");
    manager.setEnumNames(property, fruit);
    manager.setValue(property, 2);
    ZoEnumEditorFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *first = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    auto *second = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // The icon is given before the rename and sits on index 1 after it, while index 0 has none.
    manager.setEnumIcons(property, {{1, QIcon(red)}});
    QSignalSpy values(&manager, qOverload<ZoProperty *, int, int>(&ZoEnumPropertyManager::valueChanged));
    // The old value 2 has no place among two names. Renaming emits one valueChanged, and each
    // combo box follows the manager's index.
    manager.setEnumNames(property, {"one", "two"});
    QCOMPARE(values.count(), 1);
    for (QComboBox *combo : {first, second}) {
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("two"));
        QVERIFY(!combo->itemIcon(1).isNull());
        QVERIFY(combo->itemIcon(0).isNull());
        QCOMPARE(combo->currentIndex(), manager.value(property));
    }
}

void tst_Factories::enumIconsTakenOnlyByNewEditors()
{
    ZoEnumPropertyManager manager;
    ZoProperty *property = manager.addProperty("e");
    manager.setEnumNames(property, fruit);
    ZoEnumEditorFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    auto *before = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QPixmap red(8, 8);
    red.fill(Qt::red);
    manager.setEnumIcons(property, {{0, QIcon(red)}});
    // Icons set after an editor exists do not reach it; only editors created later show them.
    QVERIFY(before->itemIcon(0).isNull());
    auto *after = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QVERIFY(!after->itemIcon(0).isNull());
}

void tst_Factories::cursorEditorsShareOneMirror()
{
    ZoCursorPropertyManager manager;
    ZoProperty *property = manager.addProperty("c");
    manager.setValue(property, QCursor(Qt::WaitCursor));
    ZoCursorEditorFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;
    QPointer<QComboBox> first = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QPointer<QComboBox> second = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QCOMPARE(first->currentText(), QStringLiteral("Wait"));
    QVERIFY(!first->itemIcon(0).isNull());
    // Counts the properties of the enum manager the factory keeps as a child, which mirrors each
    // cursor property that has editors.
    auto mirrors = [&factory]() { return factory.findChild<ZoEnumPropertyManager *>()->properties().size(); };
    // Two editors of one property share a single mirror.
    QCOMPARE(mirrors(), 1);

    QSignalSpy cursors(&manager, &ZoCursorPropertyManager::valueChanged);
    // An edit in one combo box changes the cursor manager and reaches the other combo box. The
    // manager's own change then reaches both; that makes two cursor signals.
    second->setCurrentIndex(first->findText("Cross"));
    QCOMPARE(manager.value(property).shape(), Qt::CrossCursor);
    QCOMPARE(first->currentText(), QStringLiteral("Cross"));
    manager.setValue(property, QCursor(Qt::IBeamCursor));
    QCOMPARE(second->currentText(), QStringLiteral("IBeam"));
    QCOMPARE(cursors.count(), 2);

    delete first;
    QCOMPARE(mirrors(), 1);
    // The mirror stays while any editor of the property is left, and goes with the last one.
    delete second;
    QCOMPARE(mirrors(), 0);
    manager.setValue(property, QCursor(Qt::SizeAllCursor));
    // A fresh editor builds a new mirror from the current cursor, so it shows the value set while
    // no editor existed.
    auto *fresh = qobject_cast<QComboBox *>(factory.createEditor(property, &parent));
    QCOMPARE(fresh->currentText(), QStringLiteral("Size All"));
    QCOMPARE(mirrors(), 1);
}

QTEST_MAIN(tst_Factories)
#include "tst_factories.moc"
