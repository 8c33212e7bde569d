// Gives the off-line driver of the model layer its runtime models.
#pragma once

namespace korrin {

// Installs the factory of runtime models made for off-line copies (ForOfflineGeneration set).
void InstallOfflineRuntime();

}  // namespace korrin
