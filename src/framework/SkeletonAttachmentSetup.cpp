/*
 * Hands the configured attachment strings to the shared CorvalisSkeletonAnimator setup once, when
 * the component starts.
 */
#include "framework/SkeletonAttachmentSetup.h"

#include "engine/core/SceneObject.h"
#include "framework/CorvalisSkeletonAnimator.h"

namespace framework {

void SkeletonAttachmentSetup::OnStart() { CorvalisSkeletonAnimator::SetupAttachments(Owner(), AttachmentConfigs); }

}  // namespace framework
