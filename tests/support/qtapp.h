// One QApplication per test process, made on first use (test discovery needs none).
#pragma once

void EnsureQtApp();
