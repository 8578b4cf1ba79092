// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The roster's nationality numbers: word, country and flag bitmap per index.
#include <QString>
#include <array>

struct NationalityRow
{
    const char* Nationality; // "Argentinian"
    const char* Country;     // "Argentina"
};

// Index 0..28 as the game's roster uses them; the flag of index i is bitmap 112 + i.
inline constexpr std::array<NationalityRow, 29> NationalityTable{{
    {"Argentinian", "Argentina"},
    {"Australian", "Australia"},
    {"Austrian", "Austria"},
    {"Belgian", "Belgium"},
    {"Brazilian", "Brazil"},
    {"Canadian", "Canada"},
    {"Chilean", "Chile"},
    {"Colombian", "Colombia"},
    {"Danish", "Denmark"},
    {"Finnish", "Finland"},
    {"French", "France"},
    {"German", "Germany"},
    {"British", "Britain"},
    {"Irish", "Ireland"},
    {"Italian", "Italy"},
    {"Japanese", "Japan"},
    {"Mexican", "Mexico"},
    {"Monocoan", "Monoco"},
    {"Moroccan", "Morocco"},
    {"Dutch", "Holland"},
    {"New Zealander", "New Zealand"},
    {"Portugese", "Portugal"},
    {"South African", "South Africa"},
    {"Spanish", "Spain"},
    {"Swedish", "Sweden"},
    {"Swiss", "Switzerland"},
    {"American", "U.S.A."},
    {"Uruguayan", "Uruguay"},
    {"Venzuelan", "Venzuela"},
}};

inline constexpr int FirstFlagBitmap = 112;

// The nationality word (blnNationality) or the country name of a roster
// index, padded with one blank each side for a tooltip (blnTooltips). An
// index outside the table gives empty text (two blanks as a tooltip).
QString NationalityText(short intIndex, bool blnNationality = false, bool blnTooltips = false);

// The flag bitmap of a roster index, or 0 outside the table.
int FlagBitmap(short intIndex);
