#include "Nationality.h"

#include "app/ImageControl.h"
#include "platform/ErrorReport.h"
#include "resources/Pictures.h"

QString GetCountry(short intIndex, ImageControl* ctlImage, bool blnNationality, bool blnTooltips)
{
    QString text;
    const bool ok = Trap(ReportStyle::HandlerError, [&] {
        if (intIndex >= 0 && intIndex < short(NationalityTable.size())) {
            const QPixmap flag = LoadResPicture(FirstFlagBitmap + intIndex);
            if (flag.isNull())
                throw VbError(326, QStringLiteral("Resource with identifier '%1' not found")
                                       .arg(FirstFlagBitmap + intIndex));
            ctlImage->setPixmap(flag);
            const NationalityRow& row = NationalityTable[intIndex];
            text = QString::fromLatin1(blnNationality ? row.Nationality : row.Country);
        } else {
            ctlImage->clear();
        }
        if (blnTooltips)
            text = QLatin1Char(' ') + text + QLatin1Char(' ');
    });
    return ok ? text : QString();
}
