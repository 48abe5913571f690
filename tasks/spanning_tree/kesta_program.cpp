#include "kesta_program.h"

#include <QApplication>
#include <memory>

#include "main.h"
#include "task_start.h"

int RunKesta1(const std::function<int(TfrmKesta&)>& MessageLoop) {
    int rc = 0;
    {
        auto form = std::make_unique<TfrmKesta>(); // runs FormCreate
        form->show();
        rc = MessageLoop(*form);
    } // FormDestroy runs here, before the framework's stores are written back
    ShutdownTask();
    return rc;
}
