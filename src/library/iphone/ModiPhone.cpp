#include "library/iphone/ModiPhone.h"

void ModiPhone::InstalliPhoneConnectorThreadMessageProc() {}

void ModiPhone::FindAllConnectediPhones() {}

void ModiPhone::CloseAllConnectediPhones() {}
