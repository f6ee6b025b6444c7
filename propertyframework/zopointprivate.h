/*
 * Shares the point logic of the integer and real point managers. Each property gets two sub
 * properties named X and Y; pushValue splits the stored point into them, and subChanged merges a
 * part edit into a new point that it sets through ZoRules.
 */
#pragma once

#include <type_traits>

#include "zocompoundprivate.h"

// Point properties with "X" and "Y" parts, for integer and real points.
template <class Manager, class Rec, class SubManager>
class ZoPointPrivate : public ZoCompoundPrivate<Manager, Rec, SubManager>
{
public:
    enum Kind { X, Y };
    using Point = decltype(Rec::value);
    using Coord = std::decay_t<decltype(std::declval<Point>().x())>;

    explicit ZoPointPrivate(Manager *manager) : ZoCompoundPrivate<Manager, Rec, SubManager>(manager, 2) {}

    void initialize(ZoProperty *property)
    {
        const QStringList names{QStringLiteral("X"), QStringLiteral("Y")};
        ZoCompoundPrivate<Manager, Rec, SubManager>::initialize(property, names, false);
    }

    void pushValue(ZoProperty *property, const Rec &)
    {
        const Point point = this->record(property)->value;
        this->setSubValue(X, property, point.x());
        this->setSubValue(Y, property, point.y());
        // A part bounds the coordinate by its own range: keep what the parts hold.
        Rec *r = this->record(property);
        if (!r)
            return;
        if (ZoProperty *sub = this->links.sub(X, property))
            r->value.setX(this->subManager->value(sub));
        if (ZoProperty *sub = this->links.sub(Y, property))
            r->value.setY(this->subManager->value(sub));
    }

    void subChanged(ZoProperty *sub, Coord coordinate)
    {
        int kind = X;
        ZoProperty *property = this->links.owner(sub, &kind);
        // The owner lookup writes which part changed into kind; changes that arrive while pushing
        // is set are not written back into the point.
        if (!property || this->pushing)
            return;
        Point point = this->record(property)->value;
        if (kind == X)
            point.setX(coordinate);
        else
            point.setY(coordinate);
        ZoRules::setValue(this, property, point);
    }
};
