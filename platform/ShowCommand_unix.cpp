/*
 * Reports Normal for every start, the one show command here.
 */
#include "ShowCommand.h"

namespace quillane {

ShowCommand StartupShowCommand()
{
    return ShowCommand::Normal;
}

}  // namespace quillane
