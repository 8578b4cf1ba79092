// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TYPHRA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
    : m_thread([application = m_application.get_future()]() mutable {
#ifdef TYPHRA_HAVE_FONTCONFIG
          // Makes the configuration current; fontconfig guards that with an
          // atomic swap, so Qt reaching it at the same moment is safe.
          FcInit();
#endif
          if (application.get())
              QFontDatabase::families();
      })
{
}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::applicationReady()
{
    tell(true);
}

void FontWarmUp::finish()
{
    tell(false); // no application came: nothing more to read
    if (m_thread.joinable())
        m_thread.join();
}

void FontWarmUp::tell(bool application)
{
    if (m_told)
        return;
    m_told = true;
    m_application.set_value(application);
}
