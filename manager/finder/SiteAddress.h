// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which addresses the program opens on its own: the site's base address that
// the player types into the web-address editor, and every address the web
// view is told to open. Only web pages (http and https) are opened; a typed
// address without a scheme is taken as https. An address with a user name or
// password in it is not kept, since the settings store is plain text.
#include <QString>
#include <QUrl>

// The address as the player typed it (blanks around it already removed),
// checked as the site's base address: the text to keep, or empty text with
// the reason in refusal (the end of a sentence).
QString CheckedSiteAddress(const QString& typed, QString* refusal);

// The address the web view opens for a text; empty for empty text, and for
// an address of another scheme (which is not opened at all).
QUrl WebAddressFor(const QString& text);
