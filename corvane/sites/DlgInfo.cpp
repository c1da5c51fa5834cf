#include "corvane/sites/DlgInfo.h"

CDlgInfo::CDlgInfo(QWidget* parent) : QDialog(parent) {}

CDlgInfo::~CDlgInfo() = default;
