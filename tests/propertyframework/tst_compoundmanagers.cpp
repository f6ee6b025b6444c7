// Compound managers: values pushed into sub-properties and edits of the
// sub-properties folded back, with the signals both sides emit.
#include <QtTest>

#include <limits>

#include "zoboolpropertymanager.h"
#include "zodoublepropertymanager.h"
#include "zoenumpropertymanager.h"
#include "zoflagpropertymanager.h"
#include "zogrouppropertymanager.h"
#include "zointpropertymanager.h"
#include "zometaenumprovider.h"
#include "zopointfpropertymanager.h"
#include "zopointpropertymanager.h"
#include "zopropertytestkit.h"
#include "zorectfpropertymanager.h"
#include "zorectpropertymanager.h"
#include "zosignallog.h"
#include "zosizefpropertymanager.h"
#include "zosizepolicypropertymanager.h"
#include "zosizepropertymanager.h"
#include "zotestenv.h"

namespace {
// A null entry appears as "null", so a missing part still shows up in a comparison.
QStringList names(const QList<ZoProperty *> &properties)
{
    QStringList result;
    for (const ZoProperty *p : properties)
        result.append(p ? p->propertyName() : QStringLiteral("null"));
    return result;
}

// Looks a part up by its name, as in sub(p, "Width").
ZoProperty *sub(const ZoProperty *p, const char *name)
{
    return p->findSubProperty(QString::fromLatin1(name));
}

// NaN compares unequal to every value, itself included; the tests use it to check that each setter
// refuses it without signalling.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestCompoundManagers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshSubProperties_data();
    void freshSubProperties();
    void deletingPropertyDeletesParts_data();
    void deletingPropertyDeletesParts();

    void sizeRangeReachesParts();
    void sizePartEditMarksValueSet();

    void rectCutToConstraint_data();
    void rectCutToConstraint();
    void rectConstraintFitsValueOnce();
    void rectConstraintNeverCollapses();
    void rectPartEdits_data();
    void rectPartEdits();
    void rectSameConstraint();
    void rectFCollapsedConstraint();
    void rectFRefusesNan();

    void sizeFMarksValueSetOnChange();

    void pointPartEdit();
    void pointReportsStoredValue();
    void pointFTolerance();
    void pointFDecimals();
    void pointWithoutPart();

    void flagValues_data();
    void flagValues();
    void flagTickPart();
    void flagNewNames();
    void flagDestroyedPartKeepsBit();

    void sizePolicyValues();
    void sizePolicyPartEdits();
    void sizePolicyProvider();
};

void TestCompoundManagers::freshSubProperties_data()
{
    // Each row gives the manager's class name for zoCreateManager, its part names in order, and
    // the value text of a fresh property. A flag property starts with no parts and empty text.
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("text");

    QTest::newRow("size") << QByteArray("ZoSizePropertyManager") << QStringList{"Width", "Height"} << "0 x 0";
    QTest::newRow("sizef") << QByteArray("ZoSizeFPropertyManager") << QStringList{"Width", "Height"}
                           << "0.00 x 0.00";
    QTest::newRow("rect") << QByteArray("ZoRectPropertyManager") << QStringList{"X", "Y", "Width", "Height"}
                          << "[(0, 0), 0 x 0]";
    QTest::newRow("rectf") << QByteArray("ZoRectFPropertyManager") << QStringList{"X", "Y", "Width", "Height"}
                           << "[(0.00, 0.00), 0.00 x 0.00]";
    QTest::newRow("point") << QByteArray("ZoPointPropertyManager") << QStringList{"X", "Y"} << "(0, 0)";
    QTest::newRow("pointf") << QByteArray("ZoPointFPropertyManager") << QStringList{"X", "Y"} << "(0.00, 0.00)";
    QTest::newRow("size policy") << QByteArray("ZoSizePolicyPropertyManager")
                                 << QStringList{"Horizontal Policy", "Vertical Policy", "Horizontal Stretch",
                                                "Vertical Stretch"}
                                 << "[Fixed, Fixed, 0, 0]";
    QTest::newRow("flag") << QByteArray("ZoFlagPropertyManager") << QStringList() << "";
}

void TestCompoundManagers::freshSubProperties()
{
    QFETCH(QByteArray, manager);
    QFETCH(QStringList, parts);
    QFETCH(QString, text);

    // QScopedPointer deletes the manager at the end of each row, together with its properties.
    QScopedPointer<ZoAbstractPropertyManager> m(zoCreateManager(manager, nullptr));
    ZoSignalLog log;
    log.watch(m.data());
    ZoProperty *p = m->addProperty(QStringLiteral("p"));
    QCOMPARE(names(p->subProperties()), parts);
    QCOMPARE(p->valueText(), text);
    // Initialisation announces the parts' insertion, never a value.
    QCOMPARE(log.entries().filter(QStringLiteral("valueChanged")), QStringList());
    // There is one propertyInserted per part, so the parts are attached through the normal
    // insertion signals.
    QCOMPARE(log.entries().filter(QStringLiteral("propertyInserted")).size(), parts.size());

    ZoGroupPropertyManager other;
    ZoProperty *stranger = other.addProperty(QStringLiteral("stranger"));
    // Asking the manager about another manager's property gives an empty string.
    QCOMPARE(m->valueText(stranger), QString());
}

void TestCompoundManagers::deletingPropertyDeletesParts_data()
{
    // Reuses the same rows; the text column is not read here.
    freshSubProperties_data();
}

void TestCompoundManagers::deletingPropertyDeletesParts()
{
    QFETCH(QByteArray, manager);
    QFETCH(QStringList, parts);

    QScopedPointer<ZoAbstractPropertyManager> m(zoCreateManager(manager, nullptr));
    ZoProperty *p = m->addProperty(QStringLiteral("p"));
    ZoSignalLog log;
    log.watch(m.data());
    int partsDestroyed = 0;
    for (ZoProperty *part : p->subProperties())
        connect(part->propertyManager(), &ZoAbstractPropertyManager::propertyDestroyed, this,
                [&, part](ZoProperty *gone) { partsDestroyed += gone == part; });

    delete p;
    QCOMPARE(partsDestroyed, parts.size());
    // Deleting the compound property destroys every part, and the manager reports each part's
    // removal from p.
    QCOMPARE(log.entries().filter(QStringLiteral("propertyRemoved")).size(), parts.size());
}

void TestCompoundManagers::sizeRangeReachesParts()
{
    ZoSizePropertyManager m;
    ZoIntPropertyManager *ints = m.subIntPropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoProperty *width = sub(p, "Width");
    ZoProperty *height = sub(p, "Height");
    // A fresh size part ranges from 0 to 2147483647.
    QCOMPARE(ints->minimum(width), 0);
    QCOMPARE(ints->maximum(width), 2147483647);

    ZoSignalLog log;
    log.watch(&m);
    log.watch(ints, QStringLiteral("int."));
    m.setRange(p, QSize(10, 10), QSize(100, 50));
    // Signal order: the compound's range first, then for each part its range, change and value,
    // and last the compound's change and value. The 0x0 value is raised to the minimum, 10x10.
    QCOMPARE(log.take(), (QStringList{"rangeChanged(p,10x10,100x50)", "int.rangeChanged(Width,10,100)",
                                      "int.propertyChanged(Width)", "int.valueChanged(Width,10)",
                                      "int.rangeChanged(Height,10,50)", "int.propertyChanged(Height)",
                                      "int.valueChanged(Height,10)", "propertyChanged(p)",
                                      "valueChanged(p,10x10)"}));

    m.setValue(p, QSize(200, 5));
    QCOMPARE(m.value(p), QSize(100, 10));
    QCOMPARE(ints->value(width), 100);
    QCOMPARE(ints->value(height), 10);
    // Width 200 is cut to 100, and height 5 is raised to 10. Height already held 10, so only Width
    // shows up in the int log.
    QCOMPARE(log.take(), (QStringList{"int.propertyChanged(Width)", "int.valueChanged(Width,100)",
                                      "propertyChanged(p)", "valueChanged(p,100x10)"}));

    // The part already bounds an edit by the size range.
    ints->setValue(width, 500);
    // The part's own range, 10 to 100, bounds 500 to 100, which the size already holds, so the
    // size is unchanged.
    QCOMPARE(m.value(p), QSize(100, 10));
}

void TestCompoundManagers::sizePartEditMarksValueSet()
{
    ZoSizePropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QSize(20, 30));
    // The flag is cleared so the test can see what sets it again.
    p->setValueSet(false);
    ZoSignalLog log;
    log.watch(&m);

    // Editing a part folds back into the size with one change and one value signal, and it marks
    // the value set.
    m.subIntPropertyManager()->setValue(sub(p, "Width"), 70);
    QCOMPARE(m.value(p), QSize(70, 30));
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,70x30)"}));
    QVERIFY(p->isValueSet());

    p->setValueSet(false);
    // setValue marks the value set only when the value actually changes. Setting an equal size
    // leaves the flag cleared.
    m.setValue(p, QSize(70, 40));
    QVERIFY(p->isValueSet());
    p->setValueSet(false);
    m.setValue(p, QSize(70, 40));
    QVERIFY(!p->isValueSet());
}

void TestCompoundManagers::rectCutToConstraint_data()
{
    QTest::addColumn<QRect>("request");
    QTest::addColumn<QRect>("stored");

    // With no constraint set, coordinates below 0 are cut while the far edge is kept: -10 + 50
    // leaves width 40 from 0.
    QTest::newRow("cut at the origin") << QRect(-10, -10, 50, 50) << QRect(0, 0, 40, 40);
    // A rectangle lying wholly below 0 in x is refused, and the earlier value (1, 2, 3 x 4) stays.
    QTest::newRow("wholly beside refused") << QRect(-100, 5, 50, 10) << QRect(1, 2, 3, 4);
    // The swapped corners are normalised. QRect counts both corners inclusively, so 10 to 30 gives
    // a size of 21.
    QTest::newRow("corners swapped") << QRect(QPoint(30, 30), QPoint(10, 10)) << QRect(10, 10, 21, 21);
    // A rectangle whose right edge lands exactly on 0 is accepted, with width 0.
    QTest::newRow("zero width accepted") << QRect(-5, 0, 5, 5) << QRect(0, 0, 0, 5);
}

void TestCompoundManagers::rectCutToConstraint()
{
    QFETCH(QRect, request);
    QFETCH(QRect, stored);

    ZoRectPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // Starts from a known value, so a refused request shows as that value staying.
    m.setValue(p, QRect(1, 2, 3, 4));
    m.setValue(p, request);
    QCOMPARE(m.value(p), stored);
    ZoIntPropertyManager *ints = m.subIntPropertyManager();
    QCOMPARE(ints->value(sub(p, "X")), stored.x());
    QCOMPARE(ints->value(sub(p, "Width")), stored.width());
    QCOMPARE(ints->value(sub(p, "Height")), stored.height());
}

void TestCompoundManagers::rectConstraintFitsValueOnce()
{
    ZoRectPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QRect(80, 80, 50, 50));
    ZoSignalLog log;
    log.watch(&m);
    log.watch(m.subIntPropertyManager(), QStringLiteral("int."));

    m.setConstraint(p, QRect(0, 0, 100, 100));
    const QStringList entries = log.take();
    // The 50x50 rectangle at 80,80 would overrun the 100x100 constraint, so it moves to 50,50 and
    // keeps its size.
    QCOMPARE(m.value(p), QRect(50, 50, 50, 50));
    QCOMPARE(entries.first(), QStringLiteral("constraintChanged(p,(0,0 100x100))"));
    QCOMPARE(entries.mid(entries.size() - 2),
             (QStringList{"propertyChanged(p)", "valueChanged(p,(50,50 50x50))"}));
    QVERIFY(entries.contains(QStringLiteral("int.rangeChanged(X,0,100)")));
    QVERIFY(entries.contains(QStringLiteral("int.rangeChanged(Height,0,100)")));
    // The pattern matches only unprefixed entries, which are the rectangle's own, so the rectangle
    // announces exactly one change and one value, at the end, after the parts' ranges.
    QCOMPARE(entries.filter(QRegularExpression(QStringLiteral("^value|^property"))).size(), 2);
}

// Pushing the parts' ranges clamps their values one at a time; the
// rectangle itself must only ever hold the fitted value.
void TestCompoundManagers::rectConstraintNeverCollapses()
{
    ZoRectPropertyManager m;
    ZoRectFPropertyManager mf;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoProperty *pf = mf.addProperty(QStringLiteral("pf"));
    // x 500 lies past the constraint's right edge. Fitting moves it to 90 and keeps width 10.
    m.setValue(p, QRect(500, 0, 10, 10));
    mf.setValue(pf, QRectF(500, 0, 10, 10));
    QStringList seen;
    connect(&m, &ZoRectPropertyManager::valueChanged, this,
            [&](ZoProperty *, const QRect &r) { seen << ZoSignalLog::format(r); });
    connect(&mf, &ZoRectFPropertyManager::valueChanged, this,
            [&](ZoProperty *, const QRectF &r) { seen << ZoSignalLog::format(r); });
    // Only the integer rectangle's flag is cleared; the final check shows its part changes set it
    // again.
    p->setValueSet(false);

    m.setConstraint(p, QRect(0, 0, 100, 100));
    mf.setConstraint(pf, QRectF(0, 0, 100, 100));
    // Each manager emits exactly once, with the fitted rectangle, and never with a value clamped
    // part by part.
    QCOMPARE(seen, (QStringList{"(90,0 10x10)", "(90,0 10x10)"}));
    QCOMPARE(m.value(p), QRect(90, 0, 10, 10));
    QCOMPARE(mf.value(pf), QRectF(90, 0, 10, 10));
    ZoIntPropertyManager *ints = m.subIntPropertyManager();
    QCOMPARE(ints->value(sub(p, "X")), 90);
    QCOMPARE(ints->minimum(sub(p, "X")), 0);
    QCOMPARE(ints->maximum(sub(p, "X")), 100);
    QCOMPARE(mf.subDoublePropertyManager()->value(sub(pf, "Width")), 10.0);
    // The integer rectangle's parts changed, so it counts as set.
    QVERIFY(p->isValueSet());
}

void TestCompoundManagers::rectPartEdits_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("expected");

    // Constraint (0, 0, 100 x 100), value (10, 10, 20 x 20).
    QTest::newRow("wider than room moves left") << "Width" << 95 << QRect(5, 10, 95, 20);
    // Height 95 does not fit below y 10, since 10 + 95 > 100, so the rectangle moves up to y 5.
    // Width edits work the same way on x.
    QTest::newRow("taller than room moves up") << "Height" << 95 << QRect(10, 5, 20, 95);
    QTest::newRow("x moves") << "X" << 30 << QRect(30, 10, 20, 20);
    // An x edit that would overrun the edge cuts the width to 10 instead of moving the rectangle
    // back.
    QTest::newRow("x past the edge is cut") << "X" << 90 << QRect(90, 10, 10, 20);
}

void TestCompoundManagers::rectPartEdits()
{
    QFETCH(QString, part);
    QFETCH(int, value);
    QFETCH(QRect, expected);

    ZoRectPropertyManager m;
    ZoRectFPropertyManager mf;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoProperty *pf = mf.addProperty(QStringLiteral("pf"));
    m.setConstraint(p, QRect(0, 0, 100, 100));
    mf.setConstraint(pf, QRectF(0, 0, 100, 100));
    m.setValue(p, QRect(10, 10, 20, 20));
    mf.setValue(pf, QRectF(10, 10, 20, 20));
    p->setValueSet(false);
    pf->setValueSet(false);

    m.subIntPropertyManager()->setValue(p->findSubProperty(part), value);
    // The same edit goes through the int parts and the double parts and must give equal
    // rectangles.
    mf.subDoublePropertyManager()->setValue(pf->findSubProperty(part), value);
    QCOMPARE(m.value(p), expected);
    QCOMPARE(mf.value(pf), QRectF(expected));
    QVERIFY(p->isValueSet());
    // A part edit marks the integer rectangle as set but leaves the floating rectangle's flag
    // cleared.
    QVERIFY(!pf->isValueSet());
}

void TestCompoundManagers::rectSameConstraint()
{
    ZoRectPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setConstraint(p, QRect(0, 0, 100, 100));
    ZoSignalLog log;
    log.watch(&m);
    m.setConstraint(p, QRect(0, 0, 100, 100));
    // Swapped inclusive corners normalise to (0, 0, 100 x 100), equal to the current constraint,
    // so neither call signals.
    m.setConstraint(p, QRect(QPoint(99, 99), QPoint(0, 0)));
    QCOMPARE(log.entries(), QStringList());
}

void TestCompoundManagers::rectFCollapsedConstraint()
{
    ZoRectFPropertyManager m;
    ZoDoublePropertyManager *doubles = m.subDoublePropertyManager();
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QRectF(40, 40, 20, 20));
    m.setConstraint(p, QRectF(0, 0, 50, 50));
    // The rectangle at 40,40 moves to 30,30 to fit within 50. Every part, width and height
    // included, gets the range 0 to 50.
    QCOMPARE(m.value(p), QRectF(30, 30, 20, 20));
    for (const char *part : {"X", "Y", "Width", "Height"}) {
        QCOMPARE(doubles->minimum(sub(p, part)), 0.0);
        QCOMPARE(doubles->maximum(sub(p, part)), 50.0);
    }

    m.setConstraint(p, QRectF(0, 0, 0, 0));
    // An empty constraint collapses the value to an empty rectangle at the origin, and Width's
    // maximum becomes 0.
    QCOMPARE(m.value(p), QRectF(0, 0, 0, 0));
    QCOMPARE(doubles->maximum(sub(p, "Width")), 0.0);
    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, QRectF(0, 0, 10, 10));
    m.setValue(p, QRectF(5, 5, 1, 1));
    // Under the empty constraint every request fits to the same empty rectangle, so nothing is
    // emitted.
    QCOMPARE(log.entries(), QStringList());
}

void TestCompoundManagers::rectFRefusesNan()
{
    ZoRectFPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QRectF(-5, -5, 10, 10));
    // Without a constraint the origin is cut to 0 and the far edge at 5 is kept.
    QCOMPARE(m.value(p), QRectF(0, 0, 5, 5));
    m.setValue(p, QRectF(10, 10, -4, -4));
    // A negative size is normalised: x 10 with width -4 covers 6 to 10.
    QCOMPARE(m.value(p), QRectF(6, 6, 4, 4));

    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, QRectF(notANumber, 0, 1, 1));
    m.setConstraint(p, QRectF(0, 0, notANumber, 100));
    m.subDoublePropertyManager()->setValue(sub(p, "X"), notANumber);
    // A NaN in the value, the constraint or a part is ignored without a signal, and the value
    // stays as it was.
    QCOMPARE(log.entries(), QStringList());
    QCOMPARE(m.value(p), QRectF(6, 6, 4, 4));
}

void TestCompoundManagers::sizeFMarksValueSetOnChange()
{
    ZoSizeFPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    p->setValueSet(false);
    m.setValue(p, QSizeF(3, 0));
    // As with integer sizes, the flag is set only by a real change.
    QVERIFY(p->isValueSet());
    p->setValueSet(false);
    m.setValue(p, QSizeF(3, 0));
    QVERIFY(!p->isValueSet());
    // setDecimals reaches both parts and the value text.
    m.setDecimals(p, 1);
    QCOMPARE(p->valueText(), QStringLiteral("3.0 x 0.0"));
    QCOMPARE(m.subDoublePropertyManager()->decimals(sub(p, "Height")), 1);
}

void TestCompoundManagers::pointPartEdit()
{
    ZoPointPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QPoint(3, 4));
    ZoSignalLog log;
    log.watch(&m);
    m.subIntPropertyManager()->setValue(sub(p, "X"), 7);
    // A coordinate edit on a part folds back with one change and one value signal.
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,(7,4))"}));
    QCOMPARE(p->valueText(), QStringLiteral("(7, 4)"));
}

// A part bounds a coordinate by its range: the point announces, once, the
// coordinate it really holds.
void TestCompoundManagers::pointReportsStoredValue()
{
    ZoPointPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoSignalLog log;
    log.watch(&m);
    // The part's range stops at -2147483647, so the lowest int is stored one higher, and the
    // signal reports that stored value.
    m.setValue(p, QPoint(-2147483647 - 1, 0));
    QCOMPARE(m.value(p), QPoint(-2147483647, 0));
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,(-2147483647,0))"}));

    // The repeated request bounds to the same stored point, so nothing is emitted.
    m.setValue(p, QPoint(-2147483647 - 1, 0));
    QCOMPARE(m.value(p), QPoint(-2147483647, 0));
    QCOMPARE(log.take(), QStringList());

    ZoPointFPropertyManager mf;
    ZoProperty *pf = mf.addProperty(QStringLiteral("pf"));
    // A range set directly on the part manager also bounds the compound: y 50 becomes 10.
    mf.subDoublePropertyManager()->setRange(sub(pf, "Y"), 0, 10);
    log.watch(&mf, QStringLiteral("f."));
    mf.setValue(pf, QPointF(1, 50));
    QCOMPARE(mf.value(pf), QPointF(1, 10));
    QCOMPARE(log.take(), (QStringList{"f.propertyChanged(pf)", "f.valueChanged(pf,(1,10))"}));
}

void TestCompoundManagers::pointFTolerance()
{
    ZoPointFPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QPointF(1.0, 2.0));
    ZoSignalLog log;
    log.watch(&m);
    // A shift of 1e-13 around 1.0 counts as no change. NaN is ignored whether it comes through the
    // point or through a part.
    m.setValue(p, QPointF(1.0 + 1e-13, 2.0));
    m.setValue(p, QPointF(notANumber, 2.0));
    m.subDoublePropertyManager()->setValue(sub(p, "Y"), notANumber);
    QCOMPARE(log.take(), QStringList());
    // Near zero the tolerance stays absolute.
    m.setValue(p, QPointF(1e-13, 0));
    // y goes from 2 to 0, a real change, so this point is signalled.
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,(1e-13,0))"}));
    m.setValue(p, QPointF(0, 0));
    // Going from 1e-13 back to 0 stays within the absolute tolerance, so nothing is emitted.
    QCOMPARE(log.take(), QStringList());
}

void TestCompoundManagers::pointFDecimals()
{
    ZoPointFPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setValue(p, QPointF(1.0, 2.0));
    QCOMPARE(p->valueText(), QStringLiteral("(1.00, 2.00)"));
    ZoSignalLog log;
    log.watch(&m);
    log.watch(m.subDoublePropertyManager(), QStringLiteral("double."));

    m.setDecimals(p, 1);
    // Decimals reach the parts first, then the point emits its own signal. Setting the same count
    // again is silent.
    QCOMPARE(log.take(), (QStringList{"double.decimalsChanged(X,1)", "double.decimalsChanged(Y,1)",
                                      "decimalsChanged(p,1)"}));
    QCOMPARE(p->valueText(), QStringLiteral("(1.0, 2.0)"));
    m.setDecimals(p, 1);
    QCOMPARE(log.take(), QStringList());
}

void TestCompoundManagers::pointWithoutPart()
{
    ZoPointPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // Deleting a part leaves the point working: it still stores x 5, and the remaining Y part
    // follows.
    delete sub(p, "X");
    QCOMPARE(names(p->subProperties()), QStringList{"Y"});
    m.setValue(p, QPoint(5, 6));
    QCOMPARE(m.value(p), QPoint(5, 6));
    QCOMPARE(m.subIntPropertyManager()->value(sub(p, "Y")), 6);
}

void TestCompoundManagers::flagValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parts");

    // Names A, B and C stand for bits 1, 2 and 4, so 5 is A|C. Bit 8 lies beyond the names, and
    // negative values are refused; for those rows, stored is the 0 left by setFlagNames.
    QTest::newRow("A and C") << 5 << 5 << "A|C" << "true,false,true";
    QTest::newRow("all") << 7 << 7 << "A|B|C" << "true,true,true";
    QTest::newRow("beyond the names") << 8 << 0 << "" << "false,false,false";
    QTest::newRow("negative") << -2 << 0 << "" << "false,false,false";
}

void TestCompoundManagers::flagValues()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(QString, parts);

    ZoFlagPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    p->setValueSet(false);
    ZoSignalLog log;
    log.watch(&m);

    m.setValue(p, value);
    QCOMPARE(m.value(p), stored);
    QCOMPARE(p->valueText(), text);
    QStringList states;
    for (ZoProperty *part : p->subProperties())
        states.append(m.subBoolPropertyManager()->value(part) ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(states.join(','), parts);
    // Accepted values emit a change and a value and mark the value set. Refused values do neither.
    if (stored == value) {
        QCOMPARE(log.entries(), (QStringList{"propertyChanged(p)", QStringLiteral("valueChanged(p,%1)").arg(value)}));
        QVERIFY(p->isValueSet());
    } else {
        QCOMPARE(log.entries(), QStringList());
        QVERIFY(!p->isValueSet());
    }
}

void TestCompoundManagers::flagTickPart()
{
    ZoFlagPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    // A fresh flag property holds -1 with empty text.
    QCOMPARE(m.value(p), -1);
    QCOMPARE(p->valueText(), QString());
    ZoSignalLog log;
    log.watch(&m);
    m.setValue(p, 0);  // no names: only 0 is accepted
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,0)"}));

    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B")});
    m.setValue(p, 1);
    log.clear();
    m.subBoolPropertyManager()->setValue(sub(p, "B"), true);
    // Ticking part B (bit 2) onto value 1 gives 3.
    QCOMPARE(m.value(p), 3);
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,3)"}));
}

void TestCompoundManagers::flagNewNames()
{
    ZoFlagPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    m.setValue(p, 3);
    ZoSignalLog log;
    log.watch(&m);

    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B")});
    QCOMPARE(m.value(p), 0);
    QCOMPARE(names(p->subProperties()), (QStringList{"A", "B"}));
    // New names rebuild every part: all old parts are removed, the new ones are inserted in order
    // after their predecessor, then the names are announced and the value is reset from 3 to 0.
    QCOMPARE(log.take(), (QStringList{"propertyRemoved(A,p)", "propertyRemoved(B,p)", "propertyRemoved(C,p)",
                                      "propertyInserted(A,p,null)", "propertyInserted(B,p,A)",
                                      "flagNamesChanged(p,[A,B])", "propertyChanged(p)", "valueChanged(p,0)"}));
    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B")});
    // Equal names change nothing and emit nothing.
    QCOMPARE(log.take(), QStringList());
}

void TestCompoundManagers::flagDestroyedPartKeepsBit()
{
    ZoFlagPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    m.setFlagNames(p, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    delete sub(p, "B");
    m.setValue(p, 7);
    // The names decide which bits are valid, not the parts, so bit 2 still counts after part B is
    // gone.
    QCOMPARE(m.value(p), 7);
    QCOMPARE(p->valueText(), QStringLiteral("A|B|C"));
    QVERIFY(m.subBoolPropertyManager()->value(sub(p, "C")));
}

void TestCompoundManagers::sizePolicyValues()
{
    ZoSizePolicyPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoEnumPropertyManager *enums = m.subEnumPropertyManager();
    ZoIntPropertyManager *ints = m.subIntPropertyManager();
    QCOMPARE(enums->enumNames(sub(p, "Horizontal Policy")),
             (QStringList{"Fixed", "Minimum", "Maximum", "Preferred", "MinimumExpanding", "Expanding", "Ignored"}));
    QCOMPARE(enums->value(sub(p, "Vertical Policy")), 0);
    QCOMPARE(ints->maximum(sub(p, "Horizontal Stretch")), 255);
    QCOMPARE(ints->minimum(sub(p, "Vertical Stretch")), 0);

    ZoSignalLog log;
    log.watch(&m);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(2);
    policy.setVerticalStretch(1);
    p->setValueSet(false);
    m.setValue(p, policy);
    QCOMPARE(p->valueText(), QStringLiteral("[Expanding, Preferred, 2, 1]"));
    // The policy parts hold indices into the name list. The logged value shows the QSizePolicy
    // enum values, which differ from those indices.
    QCOMPARE(enums->value(sub(p, "Horizontal Policy")), 5);
    QCOMPARE(enums->value(sub(p, "Vertical Policy")), 3);
    QCOMPARE(ints->value(sub(p, "Horizontal Stretch")), 2);
    QCOMPARE(ints->value(sub(p, "Vertical Stretch")), 1);
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,(7,5,2,1))"}));
    QVERIFY(p->isValueSet());

    m.setValue(p, policy);
    // An equal policy emits nothing.
    QCOMPARE(log.take(), QStringList());

    // Only the policies change: the stretch parts stay, the flag is not set.
    p->setValueSet(false);
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    m.setValue(p, policy);
    QVERIFY(!p->isValueSet());
}

void TestCompoundManagers::sizePolicyPartEdits()
{
    ZoSizePolicyPropertyManager m;
    ZoProperty *p = m.addProperty(QStringLiteral("p"));
    ZoSignalLog log;
    log.watch(&m);
    p->setValueSet(false);

    m.subEnumPropertyManager()->setValue(sub(p, "Horizontal Policy"), 6);
    QCOMPARE(m.value(p).horizontalPolicy(), QSizePolicy::Ignored);
    // A policy part edit changes the value and signals, but it does not mark the value set.
    QCOMPARE(log.take(), (QStringList{"propertyChanged(p)", "valueChanged(p,(13,0,0,0))"}));
    QVERIFY(!p->isValueSet());

    m.subIntPropertyManager()->setValue(sub(p, "Horizontal Stretch"), 7);
    QCOMPARE(m.value(p).horizontalStretch(), 7);
    // A stretch part edit does mark the value set. Repeating the same stretch emits nothing.
    QVERIFY(p->isValueSet());
    log.clear();
    m.subIntPropertyManager()->setValue(sub(p, "Horizontal Stretch"), 7);
    QCOMPARE(log.take(), QStringList());
}

void TestCompoundManagers::sizePolicyProvider()
{
    const ZoMetaEnumProvider *provider = metaEnumProvider();
    QVERIFY(provider);
    // metaEnumProvider hands out the same instance on every call.
    QCOMPARE(provider, metaEnumProvider());
    // -1 is no enumerator of the policy type: compared as a number.
    QCOMPARE(int(provider->indexToSizePolicy(13)), -1);
    QCOMPARE(provider->indexToSizePolicy(5), QSizePolicy::Expanding);
    QCOMPARE(provider->sizePolicyToIndex(QSizePolicy::Ignored), 6);
    // A policy that matches no name gives -1.
    QCOMPARE(provider->sizePolicyToIndex(QSizePolicy::Policy(99)), -1);
}

ZO_TEST_MAIN(TestCompoundManagers)
#include "tst_compoundmanagers.moc"
