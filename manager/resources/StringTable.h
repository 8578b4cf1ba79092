#pragma once
#include <QString>

// Velmora's string table, entries 101 to 133. Unknown ids give empty text.
QString LoadResString(int id);
