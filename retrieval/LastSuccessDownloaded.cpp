/*
 * Defines the one shared global holding the last saved picture's path.
 */
#include "LastSuccessDownloaded.h"

namespace quillane {

String LastSuccessDownloaded;

}  // namespace quillane
