/*
 * Gives the interface's protected virtual destructor its one empty definition.
 */
#include "zokarvexinterface.h"

ZoKarvexInterface::~ZoKarvexInterface() = default;
