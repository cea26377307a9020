#pragma once

#include <QString>

// Parsed site description. (The parser lands with the site structure work.)
class CSiteStructure
{
public:
    CSiteStructure();
    virtual ~CSiteStructure();

    void Parse(const QString& text);
    void Clear();

    QString structureText;
};
