#include "Resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE declares the generated registration function, so it must be used outside any namespace.
void quillane_init_resources()
{
    Q_INIT_RESOURCE(quillane_resources);
}
