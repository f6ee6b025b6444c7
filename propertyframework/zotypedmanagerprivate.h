#pragma once

// Shared storing and signalling rules of the typed property managers.
// Every manager keeps one value record per property in a
// ZoTypedManagerPrivate and runs its setters through the ZoRules below.

#include <QCursor>
#include <QDate>
#include <QFont>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <type_traits>
#include <utility>

#include "zoproperty.h"

// How values of one type compare, order and are vetted.
template <class T>
struct ZoValueTraits
{
    static bool equal(const T &a, const T &b) { return a == b; }
    static bool valid(const T &) { return true; }
    static T lower(const T &a, const T &b) { return b < a ? b : a; }
    static T upper(const T &a, const T &b) { return a < b ? b : a; }
};

inline bool zoIsNumber(double v) { return !std::isnan(v); }

template <>
struct ZoValueTraits<double>
{
    static bool equal(double a, double b) { return a == b; }
    static bool valid(double v) { return zoIsNumber(v); }
    static double lower(double a, double b) { return b < a ? b : a; }
    static double upper(double a, double b) { return a < b ? b : a; }
};

// Sizes are ordered and bounded per component.
template <class S>
struct ZoSizeTraits
{
    static bool equal(const S &a, const S &b) { return a == b; }
    static bool valid(const S &s) { return zoIsNumber(s.width()) && zoIsNumber(s.height()); }
    static S lower(const S &a, const S &b) { return a.boundedTo(b); }
    static S upper(const S &a, const S &b) { return a.expandedTo(b); }
};

template <>
struct ZoValueTraits<QSize> : ZoSizeTraits<QSize>
{
};

template <>
struct ZoValueTraits<QSizeF> : ZoSizeTraits<QSizeF>
{
};

// Points are equal within an absolute 1e-12 per coordinate.
template <>
struct ZoValueTraits<QPointF>
{
    static bool equal(const QPointF &a, const QPointF &b)
    {
        return std::fabs(a.x() - b.x()) <= 1e-12 && std::fabs(a.y() - b.y()) <= 1e-12;
    }
    static bool valid(const QPointF &p) { return zoIsNumber(p.x()) && zoIsNumber(p.y()); }
};

template <>
struct ZoValueTraits<QRectF>
{
    static bool equal(const QRectF &a, const QRectF &b) { return a == b; }
    static bool valid(const QRectF &r)
    {
        return zoIsNumber(r.x()) && zoIsNumber(r.y()) && zoIsNumber(r.width()) && zoIsNumber(r.height());
    }
};

// A font counts as changed when its resolve mask differs too.
template <>
struct ZoValueTraits<QFont>
{
    static bool equal(const QFont &a, const QFont &b) { return a == b && a.resolve() == b.resolve(); }
    static bool valid(const QFont &) { return true; }
};

// Cursors of one standard shape are equal whatever their hot spot; bitmap
// cursors never are.
template <>
struct ZoValueTraits<QCursor>
{
    static bool equal(const QCursor &a, const QCursor &b)
    {
        return a.shape() == b.shape() && a.shape() != Qt::BitmapCursor;
    }
    static bool valid(const QCursor &) { return true; }
};

// The private record of a typed manager: the map from property to value record.
template <class Manager, class Rec>
class ZoTypedManagerPrivate
{
public:
    using Record = Rec;

    explicit ZoTypedManagerPrivate(Manager *manager) : q(manager) {}

    Record *record(const ZoProperty *property)
    {
        auto it = values.find(property);
        return it == values.end() ? nullptr : &it.value();
    }

    const Record *record(const ZoProperty *property) const
    {
        auto it = values.constFind(property);
        return it == values.constEnd() ? nullptr : &it.value();
    }

    template <class F>
    F field(const ZoProperty *property, F Record::*member, const F &fallback) const
    {
        const Record *r = record(property);
        return r ? r->*member : fallback;
    }

    // Compound managers write their sub-properties here; plain ones have none.
    void pushValue(ZoProperty *, const Record &) {}
    void pushRange(ZoProperty *) {}
    void pushDecimals(ZoProperty *, int) {}

    Manager *q;
    QMap<const ZoProperty *, Record> values;
    // Set while a compound manager writes its sub-properties; their echoes
    // then carry nothing new.
    bool pushing = false;
};

namespace ZoRules {

template <class D>
using ValueOf = std::decay_t<decltype(std::declval<typename D::Record &>().value)>;

class PushGuard
{
public:
    explicit PushGuard(bool &flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~PushGuard() { m_flag = m_saved; }

private:
    bool &m_flag;
    const bool m_saved;
};

// Emits the change of a property with the value as it is stored now.
template <class D>
void announceValue(D *d, ZoProperty *property)
{
    const auto *r = d->record(property);
    if (!r)
        return;
    const ValueOf<D> value = r->value;
    emit d->q->propertyChanged(property);
    emit d->q->valueChanged(property, value);
}

// After a stored change: write the sub-properties, then announce what stayed stored.
template <class D>
void pushAndAnnounce(D *d, ZoProperty *property, const typename D::Record &old)
{
    {
        PushGuard guard(d->pushing);
        d->pushValue(property, old);
    }
    const auto *r = d->record(property);
    if (r && !ZoValueTraits<ValueOf<D>>::equal(r->value, old.value))
        announceValue(d, property);
}

// Simple value: store a different value and announce it.
template <class D>
void setValue(D *d, ZoProperty *property, const ValueOf<D> &value)
{
    using Traits = ZoValueTraits<ValueOf<D>>;
    auto *r = d->record(property);
    if (!r || !Traits::valid(value) || Traits::equal(r->value, value))
        return;
    const typename D::Record old = *r;
    r->value = value;
    pushAndAnnounce(d, property, old);
}

// Bounded value: the request is compared before it is bounded.
template <class D>
void setBoundedValue(D *d, ZoProperty *property, const ValueOf<D> &value)
{
    using Traits = ZoValueTraits<ValueOf<D>>;
    auto *r = d->record(property);
    if (!r || !Traits::valid(value) || Traits::equal(r->value, value))
        return;
    const typename D::Record old = *r;
    r->value = Traits::upper(Traits::lower(value, r->maximum), r->minimum);
    if (Traits::equal(r->value, old.value))
        return;
    pushAndAnnounce(d, property, old);
}

template <class Rec, class T>
void raiseMinimum(Rec &r, const T &m)
{
    r.minimum = m;
    r.maximum = ZoValueTraits<T>::upper(r.maximum, m);
    r.value = ZoValueTraits<T>::upper(r.value, m);
}

template <class Rec, class T>
void lowerMaximum(Rec &r, const T &m)
{
    r.maximum = m;
    r.minimum = ZoValueTraits<T>::lower(r.minimum, m);
    r.value = ZoValueTraits<T>::lower(r.value, m);
}

template <class D>
void finishRange(D *d, ZoProperty *property, const typename D::Record &old)
{
    const auto *r = d->record(property);
    const ValueOf<D> minimum = r->minimum;
    const ValueOf<D> maximum = r->maximum;
    emit d->q->rangeChanged(property, minimum, maximum);
    {
        PushGuard guard(d->pushing);
        d->pushRange(property);
    }
    r = d->record(property);
    if (r && !ZoValueTraits<ValueOf<D>>::equal(r->value, old.value))
        announceValue(d, property);
}

enum Border { MinimumBorder, MaximumBorder };

template <class D>
void setBorder(D *d, ZoProperty *property, Border border, const ValueOf<D> &m)
{
    using Traits = ZoValueTraits<ValueOf<D>>;
    auto *r = d->record(property);
    if (!r || !Traits::valid(m) || Traits::equal(border == MinimumBorder ? r->minimum : r->maximum, m))
        return;
    const typename D::Record old = *r;
    if (border == MinimumBorder)
        raiseMinimum(*r, m);
    else
        lowerMaximum(*r, m);
    finishRange(d, property, old);
}

template <class D>
void setRange(D *d, ZoProperty *property, const ValueOf<D> &a, const ValueOf<D> &b)
{
    using Traits = ZoValueTraits<ValueOf<D>>;
    auto *r = d->record(property);
    if (!r || !Traits::valid(a) || !Traits::valid(b))
        return;
    const ValueOf<D> low = Traits::lower(a, b);
    const ValueOf<D> high = Traits::upper(a, b);
    if (Traits::equal(r->minimum, low) && Traits::equal(r->maximum, high))
        return;
    const typename D::Record old = *r;
    raiseMinimum(*r, low);
    lowerMaximum(*r, high);
    finishRange(d, property, old);
}

// An attribute that leaves the value alone: only its own signal is emitted.
template <class D, class F, class Signal>
void setAttribute(D *d, ZoProperty *property, F D::Record::*member, const F &value, Signal signal)
{
    auto *r = d->record(property);
    if (!r || r->*member == value)
        return;
    r->*member = value;
    emit(d->q->*signal)(property, value);
}

template <class D, class S>
void setSingleStep(D *d, ZoProperty *property, S step)
{
    auto *r = d->record(property);
    if (!r || !ZoValueTraits<S>::valid(step))
        return;
    if (step < 0)
        step = 0;
    if (r->singleStep == step)
        return;
    r->singleStep = step;
    emit d->q->singleStepChanged(property, step);
}

// Decimals reach the sub-properties before the property's own count changes.
template <class D>
void setDecimals(D *d, ZoProperty *property, int decimals)
{
    if (!d->record(property))
        return;
    decimals = qBound(0, decimals, 13);
    if (d->record(property)->decimals == decimals)
        return;
    d->pushDecimals(property, decimals);
    if (auto *r = d->record(property)) {
        r->decimals = decimals;
        emit d->q->decimalsChanged(property, decimals);
    }
}

} // namespace ZoRules
