# The firmware tests load images that the firmware targets build: every image of the manifest.
firmware_targets(firmware_images)
add_dependencies(firmware_tests ${firmware_images})
