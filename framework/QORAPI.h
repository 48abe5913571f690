// The task framework as the task programs see it: stores, localisation, task start, solution
// files and certificate, the base window and the message box.
#pragma once

#include "framework_state.h"
#include "ini_name_value_tree.h"
#include "localization.h"
#include "name_value_tree.h"
#include "qor_form.h"
#include "solution_files.h"
#include "task_start.h"
