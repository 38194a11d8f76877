/*
 * Reports a failed routing to the user; zero and positive statuses pass silently.
 */
#include "audio/environment/ChannelRouting.h"

#include "core/ModMsgBox.h"

void ShowRoutingFailure(const QString& text, int deck, int32_t status) {
    if (status < 0)
        ModMsgBox::ErrorMessageBox(text + QLatin1Char(' ') + QString::number(deck), status);
}
