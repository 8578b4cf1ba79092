#include "FontWarmUp.h"

#ifdef VELMORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef VELMORA_HAVE_FONTCONFIG
    // FcInit makes the configuration current; fontconfig guards that with an
    // atomic swap, so Qt reaching it at the same moment is safe.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
