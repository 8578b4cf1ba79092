// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add-on categories of the maker's site, in list order, with the page of
// each under the site address.
#include <QString>
#include <QStringList>
#include <array>

struct Category
{
    const char* name;  // the list text
    const char* page;  // appended to strSiteURL
    bool addOnsOnly;   // listed when "Show Add-ons Only" is ticked
};

extern const std::array<Category, 18> CategoryTable;

// strSiteURL followed by the category's page; empty text for a category that is
// not in the table. The match is exact: letter case and blanks count.
QString CategoryPage(const QString& category);

// The list texts in table order: all of them, or only the marked ones.
QStringList CategoryNames(bool addOnsOnly);
