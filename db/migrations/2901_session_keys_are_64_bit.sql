-- The keys of every other table a session inserts into whose key a sequence gives (vehicles,
-- receipts, buyer and vendor payments, vehicle and company charges, auctions and their lines,
-- companies, entities, yards, tow calls, strings, fee plans and the rest of a pool's own lists),
-- the keys the owner's routines draw by a default or a trigger (on-account histories, advance
-- payments, badges, billing), and every column that names one of them (a foreign key or a column
-- named after the key it holds) become 64-bit. A session that inserts rows in a loop, kept or
-- rolled back, spends a sequence; a 32-bit column would stop every pool's inserts once it passed
-- 2^31. The routines that take or give such an id take and give bigint (2900 and their files).
-- Kept 32-bit: the pools, domains, users, roles, rights and
-- applications (only an administrator adds one, and their ids are the session's own identity in
-- every row policy). tests/db/tst_keys64_db checks the catalogue.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.widen_to_bigint: its current text is db/routines/public/widen_to_bigint.sql
SELECT public.widen_to_bigint(ARRAY[
    -- app_domain_printers
    'app_domain_printers.id',
    -- app_filters
    'app_filters.id', 'app_filters_ip.app_filters_id',
    -- app_filters_ip
    'app_filters_ip.id',
    -- app_jobs
    'app_jobs.job',
    -- app_printers
    'app_printers.id',
    -- app_report_catalog
    'app_report_catalog.id',
    -- bc_auction_login
    'bc_auction_login.id',
    -- copart_xml_in
    'copart_xml_in.id',
    -- orvik_servers
    'orvik_servers.id',
    -- pl_address_book
    'pl_address_book.id',
    -- pl_adv_vendor_payment
    'pl_adv_vendor_payment.id', 'pl_inventory.adv_vendor_payment_id',
    -- pl_auction
    'bc_auction_login.auction_id', 'pl_auction.id', 'pl_auction_buyers.auction_id',
    'pl_auction_inventory.auction_id', 'pl_auction_inventory.buyer_auction_id',
    'pl_auction_reserves.auction_id', 'pl_auction_sale_line.auction_id',
    'pl_bid_history.auction_id', 'pl_company_charges.auction_id', 'pl_inventory.auction_id',
    'pl_sale_pass.auction_id', 'pl_vb_event.auction_id', 'pl_vb_event_seq.auction_id',
    'vb_bid_key.auction_id',
    -- pl_auction_inventory
    'pl_auction_inventory.id',
    -- pl_auction_reserves
    'pl_auction_reserves.id',
    -- pl_badge
    'pl_badge.id',
    -- pl_bfp
    'pl_bfp.id', 'pl_bfp_charge.bfp_id', 'pl_bfp_fee.bfp_id', 'pl_company.bfp_id',
    'pl_company.non_vehicle_bfp_id', 'pl_company_type_fp.bfp_id',
    'pl_company_type_fp.non_vehicle_bfp_id', 'pl_location.bfp_id', 'pl_location.non_vehicle_bfp_id',
    'pl_orgbox.default_bfp_id', 'pl_orgbox.non_vehicle_bfp_id', 'pl_pool.bfp_id',
    'pl_pool.non_vehicle_bfp_id', 'pl_sale_line.bfp_id', 'pl_sale_line.non_vehicle_bfp_id',
    -- pl_bfp_charge
    'pl_bfp_charge.id', 'pl_bfp_charge_calc.bfp_charge_id',
    -- pl_bfp_charge_calc
    'pl_bfp_charge_calc.id',
    -- pl_bfp_fee
    'pl_bfp_fee.id', 'pl_bfp_fee_calc.bfp_fee_id',
    -- pl_bfp_fee_calc
    'pl_bfp_fee_calc.id',
    -- pl_buyer_auto_fee
    'pl_buyer_auto_fee.id', 'pl_company_type_fp.buyer_auto_fee_id', 'pl_location.buyer_auto_fee_id',
    'pl_pool.buyer_auto_fee_id', 'pl_sale_line.buyer_auto_fee_id',
    -- pl_buyer_bad_dr_lics
    'pl_buyer_bad_dr_lics.id',
    -- pl_buyer_fee_schedule
    'pl_buyer_auto_fee.bc_fee_schedule_id', 'pl_buyer_auto_fee.bc_non_fee_schedule_id',
    'pl_buyer_auto_fee.buyer_fee_schedule_id', 'pl_buyer_auto_fee.buyer_non_fee_schedule_id',
    'pl_buyer_auto_fee.internet_fee_schedule_id', 'pl_buyer_auto_fee.internet_non_fee_schedule_id',
    'pl_buyer_auto_fee.tax_fee_schedule_id', 'pl_buyer_auto_fee.tax_non_fee_schedule_id',
    'pl_buyer_fee_schedule.id', 'pl_buyer_fee_schedule_details.schedule_id',
    'pl_company.bc_fee_schedule_id', 'pl_company.bc_non_fee_schedule_id',
    'pl_company.buyer_fee_schedule_id', 'pl_company.buyer_non_fee_schedule_id',
    'pl_company.internet_fee_schedule_id', 'pl_company.internet_non_fee_schedule_id',
    'pl_company.tax_fee_schedule_id', 'pl_company.tax_non_fee_schedule_id',
    'pl_sale_line.bc_fee_schedule_id', 'pl_sale_line.buyer_fee_schedule_id',
    'pl_sale_line.internet_fee_schedule_id', 'pl_sale_line.tax_fee_schedule_id',
    -- pl_buyer_fee_schedule_details
    'pl_buyer_fee_schedule_details.id',
    -- pl_buyer_payment
    'pl_buyer_payment.id', 'pl_buyer_payment.id_original',
    -- pl_buyer_payment_receipt
    'pl_auction_inventory.receipt_id', 'pl_buyer_payment.credit_from_receipt_id',
    'pl_buyer_payment.receipt_id', 'pl_buyer_payment_receipt.id', 'pl_company_charges.receipt_id',
    'pl_company_onaccount.receipt_id', 'pl_inventory.receipt_id', 'pl_orgbox_onaccount.receipt_id',
    'pl_vendor_payment.receipt_id',
    -- pl_company
    'pl_account_limit.company_id', 'pl_accounting.vendor_id', 'pl_auction_reserves.company_id',
    'pl_buyer_payment.company_id', 'pl_buyer_payment.fp_company_id',
    'pl_buyer_payment_receipt.buyer_company_id', 'pl_buyer_payment_receipt.vendor_company_id',
    'pl_company.id', 'pl_company_bank.company_id', 'pl_company_charges.company_id',
    'pl_company_comment.company_id', 'pl_company_onaccount.company_id',
    'pl_company_shipto.company_id', 'pl_inventory.fp_company_id', 'pl_inventory_dmv.lienholder_id',
    'pl_inventory_internal.tower_id', 'pl_orgbox.company_id', 'pl_rba.vendor_id',
    'pl_tow_agreement_detail.tow_company_id', 'pl_tow_call.vendor_id', 'pl_tow_call_tfp.vendor_id',
    'pl_vfp.vendor_id',
    -- pl_company_bank
    'pl_company_bank.id',
    -- pl_company_charges
    'pl_company_charges.id',
    -- pl_company_onaccount
    'pl_company_onaccount.id',
    -- pl_company_shipto
    'pl_company_shipto.id',
    -- pl_company_type
    'pl_auction_reserves.company_type_id', 'pl_company.company_type_id', 'pl_company_type.id',
    'pl_company_type_fp.type_id',
    -- pl_company_type_fp
    'pl_company_type_fp.id',
    -- pl_event_group
    'pl_company.buyer_event_group_id', 'pl_company.vendor_event_group_id', 'pl_event_group.id',
    'pl_event_group_detail.group_id', 'pl_pool.dealer_group_id', 'pl_pool.individual_group_id',
    'pl_pool.nonauto_group_id',
    -- pl_event_group_detail
    'pl_event_group_detail.id',
    -- pl_form
    'pl_form.id', 'pl_pool_form.form_id',
    -- pl_form_type
    'pl_form.form_type_id', 'pl_form_type.id',
    -- pl_fp
    'pl_fp.id', 'pl_fp_charge.fp_id', 'pl_vfp.fp_id',
    -- pl_fp_charge
    'pl_bfp_charge.fp_charge_id', 'pl_company_charges.fp_charge_id', 'pl_fp_charge.id',
    'pl_inventory_charges.fp_charge_id', 'pl_vfp_charge.fp_charge_id',
    -- pl_holiday
    'pl_holiday.id',
    -- pl_inventory
    'app_scanned_images.car_id', 'pl_accounting.inventory_id', 'pl_auction_inventory.inventory_id',
    'pl_auction_sale_line.virbid_inventory_id', 'pl_bid_history.inventory_id',
    'pl_buyer_payment.inventory_id', 'pl_company_charges.inventory_id',
    'pl_inventory.dovrel_inventory_id', 'pl_inventory.dpv_new_id', 'pl_inventory.dpv_original_id',
    'pl_inventory.id', 'pl_inventory_charges.inventory_id', 'pl_inventory_comment.assignment_id',
    'pl_inventory_cr.inventory_id', 'pl_inventory_dmv.inventory_id',
    'pl_inventory_env.inventory_id', 'pl_inventory_event.inventory_id',
    'pl_inventory_files.inventory_id', 'pl_inventory_internal.inventory_id',
    'pl_inventory_owner_ids.inventory_id', 'pl_network_updates.iid',
    'pl_network_xml_in.inventory_id', 'pl_network_xml_out.inventory_id',
    'pl_sale_pass.inventory_id', 'pl_tow_call_details.inventory_id', 'pl_translog.fk_id',
    'pl_translog.inventory_id', 'pl_vendor_payment.inventory_id', 'vb_bid_key.inventory_id',
    -- pl_inventory_charges
    'pl_company_charges.moved_inventory_charge_id', 'pl_inventory_charges.id',
    -- pl_inventory_env
    'pl_inventory_doc.env_id', 'pl_inventory_env.id',
    -- pl_inventory_internal
    'pl_inventory_internal.id', 'pl_inventory_internal_charges.internal_id',
    -- pl_label
    'pl_label.id',
    -- pl_label_type
    'pl_label.label_type_id', 'pl_label_type.id',
    -- pl_license
    'pl_license.id',
    -- pl_location
    'app_users.location_id', 'pl_accounting.location_id', 'pl_auction.location_id',
    'pl_bfp_charge_calc.yard_id', 'pl_company_charges.location_id', 'pl_inventory.hack_location_id',
    'pl_inventory.location_id', 'pl_inventory_internal.dest_yard_id',
    'pl_inventory_internal.source_yard_id', 'pl_location.id', 'pl_network_yards.location_id',
    'pl_rba_yard.yard_id', 'pl_schedule_date.location_id', 'pl_schedule_slot.location_id',
    'pl_tow_agreement_detail.destination_location_id', 'pl_tow_plan_detail.destination_location_id',
    'pl_vfp_charge_calc.yard_id', 'pl_vfp_tow_detail.destination_location_id',
    -- pl_login_info
    'pl_login_info.id', 'pl_login_secret.login_info_id',
    -- pl_network
    'pl_inventory.network_id', 'pl_network.id', 'pl_network_updates.network_id',
    'pl_network_xml_in.network_id', 'pl_network_xml_out.network_id', 'pl_network_yards.network_id',
    -- pl_network_yards
    'pl_network_xml_in.network_yard_id', 'pl_network_yards.id',
    -- pl_orgbox
    'bc_auction_login.user_id', 'bc_bidder_ticket.bidder_id', 'pl_account_limit.orgbox_id',
    'pl_accounting.buyer_id', 'pl_auction_buyers.buyer_id', 'pl_auction_inventory.buyer_id',
    'pl_badge.orgbox_id', 'pl_bid_history.bidder_id', 'pl_buyer_payment.orgbox_id',
    'pl_buyer_payment_receipt.buyer_id', 'pl_buyer_payment_receipt.filing_id',
    'pl_company_charges.filing_id', 'pl_inventory.adjuster_id', 'pl_inventory.buyer_id',
    'pl_inventory.filing_id', 'pl_network_yards.adjuster_id', 'pl_network_yards.filing_id',
    'pl_orgbox.default_office', 'pl_orgbox.id', 'pl_orgbox_comment.orgbox_id',
    'pl_orgbox_onaccount.orgbox_id', 'pl_orgbox_relationship.child_orgbox_id',
    'pl_orgbox_relationship.parent_orgbox_id', 'pl_pool.dpv_adjuster_id', 'pl_pool.dpv_buyer_id',
    'pl_pool.dpv_filing_id', 'pl_tow_call_details.invoice_orgbox_id', 'pl_vfp_office.office_id',
    'vb_bid_key.bidder_id', 'vb_billing_item.pl_orgbox_id',
    -- pl_orgbox_onaccount
    'pl_orgbox_onaccount.id',
    -- pl_picture_size
    'pl_picture_size.id', 'pl_pool.img_default_size_id', 'pl_pool.img_max_size_id',
    -- pl_pool_form
    'pl_pool_form.id',
    -- pl_rba
    'pl_rba.id', 'pl_rba_location.pl_rba_id', 'pl_rba_vehicle.pl_rba_id', 'pl_rba_yard.pl_rba_id',
    -- pl_rba_location
    'pl_rba_location.id',
    -- pl_rba_vehicle
    'pl_rba_vehicle.id',
    -- pl_rba_yard
    'pl_rba_yard.id',
    -- pl_roladex
    'pl_roladex.id',
    -- pl_route
    'pl_inventory.route_id', 'pl_route.id',
    -- pl_sale_line
    'pl_auction_inventory.sale_line_id', 'pl_auction_reserves.sale_line_id',
    'pl_auction_sale_line.sale_line_id', 'pl_bfp_charge_calc.saleline_id',
    'pl_company_charges.moved_closed_sale_line_id', 'pl_company_charges.sale_line_id',
    'pl_inventory_charges.closed_sale_line_id', 'pl_sale_line.id', 'pl_vb_event.sale_line_id',
    'pl_vfp_charge_calc.saleline_id', 'pl_vfp_sale_line.sale_line_id',
    -- pl_schedule_date
    'pl_schedule_date.id',
    -- pl_schedule_slot
    'pl_schedule_date.slot_id', 'pl_schedule_slot.id',
    -- pl_till
    'pl_till.id',
    -- pl_tow_agreement
    'pl_tow_agreement.id', 'pl_tow_agreement_detail.tow_agreement_id',
    -- pl_tow_agreement_detail
    'pl_tow_agreement_detail.id',
    -- pl_tow_call
    'pl_tow_call.id', 'pl_tow_call_comment.assignment_id', 'pl_tow_call_details.tow_call_id',
    'pl_tow_call_trucks.tow_call_id',
    -- pl_tow_call_details
    'pl_tow_call_charges.tow_call_detail_id', 'pl_tow_call_details.id',
    'pl_tow_call_payments.tow_call_detail_id',
    -- pl_tow_call_tfp
    'pl_tow_call_charges.tfp_id', 'pl_tow_call_tfp.id', 'pl_tow_call_tfp_detail.tow_call_tfp_id',
    'pl_tow_call_trucks.vtp_id',
    -- pl_tow_call_tfp_detail
    'pl_tow_call_tfp_detail.id',
    -- pl_tow_call_trucks
    'pl_tow_call_charges.tow_call_truck_id', 'pl_tow_call_details.pickup_tow_call_truck_id',
    'pl_tow_call_trucks.id',
    -- pl_tow_plan
    'pl_bfp_charge.towout_plan_id', 'pl_tow_plan.id', 'pl_tow_plan_detail.tow_plan_id',
    'pl_vfp.tow_plan_id', 'pl_vfp_charge.towout_plan_id',
    -- pl_tow_plan_detail
    'pl_tow_plan_detail.id',
    -- pl_vendor_fee_schedule
    'pl_company.vendor_fee_schedule_id', 'pl_company.vendor_non_fee_schedule_id',
    'pl_sale_line.vendor_fee_schedule_id', 'pl_vendor_fee_schedule.id',
    'pl_vendor_fee_schedule_details.schedule_id',
    -- pl_vendor_fee_schedule_details
    'pl_vendor_fee_schedule_details.id',
    -- pl_vendor_payment
    'pl_inventory_internal.paid_payment_id', 'pl_inventory_internal.reimbursment_payment_id',
    'pl_vendor_payment.id',
    -- pl_vfp
    'pl_company.non_vehicle_vfp_id', 'pl_company.vfp_id', 'pl_company_charges.vfp_id',
    'pl_company_type_fp.non_vehicle_vfp_id', 'pl_company_type_fp.vfp_id', 'pl_inventory.vfp_id',
    'pl_inventory_charges.vfp_id', 'pl_location.non_vehicle_vfp_id', 'pl_location.vfp_id',
    'pl_orgbox.default_vfp_id', 'pl_orgbox.non_vehicle_vfp_id', 'pl_orgbox.vfp_id',
    'pl_pool.non_vehicle_vfp_id', 'pl_pool.vfp_id', 'pl_sale_line.non_vehicle_vfp_id',
    'pl_sale_line.vfp_id', 'pl_vfp.id', 'pl_vfp_charge.vfp_id', 'pl_vfp_office.vfp_id',
    'pl_vfp_tow_detail.vfp_id',
    -- pl_vfp_charge
    'pl_company_charges.vfp_charge_id', 'pl_inventory_charges.vfp_charge_id', 'pl_vfp_charge.id',
    'pl_vfp_charge_calc.vfp_charge_id',
    -- pl_vfp_charge_calc
    'pl_vfp_charge_calc.id',
    -- pl_vfp_office
    'pl_vfp_office.id',
    -- pl_vfp_sale_line
    'pl_inventory.vfp_saleline_id', 'pl_vfp_sale_line.id',
    -- pl_vfp_tow_detail
    'pl_vfp_tow_detail.id',
    -- pl_virbid_increment
    'pl_virbid_increment.id',
    -- pl_zone
    'pl_inventory.zone_id', 'pl_zone.id',
    -- qx_not_template
    'qx_not_template.id',
    -- qx_partslist
    'qx_partslist.id',
    -- qx_string
    'pl_event_group_detail.event_id', 'pl_inventory_event.event_id', 'pl_license.license_type',
    'qx_string.id',
    -- vb_billing
    'vb_billing.id', 'vb_billing_item.billing_id',
    -- vb_billing_item
    'vb_billing_item.id'
]);
-- The sequences of the two serials were made 32-bit with their columns.
ALTER SEQUENCE app_report_catalog_id_seq AS bigint;
ALTER SEQUENCE pl_holiday_id_seq AS bigint;
