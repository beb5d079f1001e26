#include "frame/bases/gridprinthook.h"

namespace {

TGridPrinter &printer()
{
    static TGridPrinter instance;
    return instance;
}

} // namespace

void SetGridPrinter(TGridPrinter value)
{
    printer() = std::move(value);
}

const TGridPrinter &GridPrinter()
{
    return printer();
}
