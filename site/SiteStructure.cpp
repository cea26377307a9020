#include "site/SiteStructure.h"

CSiteStructure::CSiteStructure() = default;
CSiteStructure::~CSiteStructure() = default;

void CSiteStructure::Parse(const QString& text)
{
    Clear();
    structureText = text;
}

void CSiteStructure::Clear()
{
    structureText.clear();
}
