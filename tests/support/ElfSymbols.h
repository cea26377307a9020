#pragma once

// Walks the symbols of a 64-bit ELF file held in memory, for tests that check
// what a built module exports or where its entries lead.

#include <QByteArray>

#include <elf.h>

#include <cstring>

// Calls visit(symbol, name) for every entry of the sections of the given type
// (SHT_DYNSYM or SHT_SYMTAB); nothing for a file that is no 64-bit ELF.
template<class Visit> void ForEachElfSymbol(const QByteArray& file, Elf64_Word type, Visit visit)
{
    if (file.size() < qsizetype(sizeof(Elf64_Ehdr)))
        return;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.constData());
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64)
        return;
    const auto section = [&](int index) {
        return reinterpret_cast<const Elf64_Shdr*>(file.constData() + header->e_shoff +
                                                   qsizetype(index) * header->e_shentsize);
    };
    for (int i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr* symbols = section(i);
        if (symbols->sh_type != type)
            continue;
        const char* text = file.constData() + section(int(symbols->sh_link))->sh_offset;
        const auto* entries =
            reinterpret_cast<const Elf64_Sym*>(file.constData() + symbols->sh_offset);
        for (std::size_t e = 0; e < symbols->sh_size / sizeof(Elf64_Sym); ++e)
            visit(entries[e], text + entries[e].st_name);
    }
}
